/*
 * Pairs a GroupInfoTraverser with one reusable description buffer. Each Open or Next moves the
 * traverser, calls the current item's method into that buffer and takes the item id from its first
 * argument. CreateItem picks the item class from bits 16-19 of that id and gives Init the buffer
 * to copy. Close releases the buffer along with the traverser.
 */
#include "hw/BiosGroupReader.h"

#include "hw/BiosBooleanItem.h"
#include "hw/BiosNumberItem.h"
#include "hw/BiosStringItem.h"
#include "system/Assertion.h"

namespace {

constexpr int kBooleanKind = 7;
constexpr int kStringKind = 8;

}  // namespace

bool BiosGroupReader::Open(int group) {
  KELVANE_ASSERT(!IsOpen(), "src\\norvik\\BiosInterface");
  if (!traverser_.Open(group)) {
    // Close also drops the buffer and the cached id, so the reader can be opened again.
    Close();
    return false;
  }
  // Allocated once per open and reused by every item that Next loads.
  if (!item_) item_ = std::make_unique<std::byte[]>(kAcpiBufferSize);
  LoadCurrentItem();
  return true;
}

void BiosGroupReader::Next() {
  traverser_.Next();
  LoadCurrentItem();
}

void BiosGroupReader::LoadCurrentItem() {
  // A stale id would let a caller match the previous item; an unloaded item has none.
  itemId_ = 0;
  itemSize_ = 0;
  const AcpiFunctions& acpi = Acpi();
  const void* method = traverser_.CurrentMethod();
  if (traverser_.IsDone() || method == nullptr || acpi.AcpiCallMethod == nullptr) return;
  std::uint32_t size = kAcpiBufferSize;
  // A zero answer leaves itemId_ and itemSize_ at 0, so this item reports id 0.
  if (acpi.AcpiCallMethod(method, item_.get(), &size) == 0) return;
  // Clamped in case the library reports more than the buffer holds.
  itemSize_ = std::min(size, kAcpiBufferSize);
  // Read over the whole buffer rather than itemSize_, so only the buffer's end bounds the walk.
  ArgumentReader arguments(acpi, item_.get(), kAcpiBufferSize);
  itemId_ = static_cast<std::uint32_t>(arguments.Int().value_or(0));
}

std::unique_ptr<BiosItemA> BiosGroupReader::CreateItem() const {
  std::unique_ptr<BiosItemA> item;
  switch (ItemKind()) {
    case kStringKind:
      item = std::make_unique<BiosStringItemA>();
      break;
    case kBooleanKind:
      item = std::make_unique<BiosBooleanItemA>();
      break;
    // Any kind other than 7 or 8 gives a number item, including kind 0 from an item that did not
    // load.
    default:
      item = std::make_unique<BiosNumberItemA>();
      break;
  }
  // Init's result is not checked here, so an item whose description does not decode is still
  // returned, with its fields at their defaults.
  if (item_) item->Init(item_.get(), itemSize_);
  return item;
}

void BiosGroupReader::Close() {
  traverser_.Close();
  item_.reset();
  itemSize_ = 0;
  itemId_ = 0;
}
