/*
 * Holds a loaded item store and serves it to the C interface. Load reads the file, up to
 * kMaxStoreBytes, parses it, and keeps both the parsed store and the raw text. The Write methods
 * fill argument lists through WriteInto. SetValue either changes the item in memory, or builds an
 * updated copy, rewrites that item's line and saves the whole text under the file lock. The save
 * happens only if the file still equals savedText_, and store_ and savedText_ change only after it
 * succeeds.
 */
#include "Firmware.h"

#include "ArgumentList.h"
#include "core/support/AtomicFile.h"
#include "core/support/LockedUpdate.h"
#include "ItemDescription.h"
#include "ItemStoreParser.h"

namespace noracpi {
namespace {

// The same 1 MiB cap applies when loading and when re-reading the file under the lock.
constexpr std::size_t kMaxStoreBytes = 1 << 20;

template <typename WriteList>
bool WriteInto(void* buffer, std::int32_t* size, WriteList write) {
  // *size is the buffer's capacity and must be positive.
  if (buffer == nullptr || size == nullptr || *size <= 0) return false;
  ArgumentListWriter writer(buffer, static_cast<std::size_t>(*size));
  write(writer);
  auto used = writer.Finish();
  if (!used) return false;
  *size = static_cast<std::int32_t>(used.Value());
  return true;
}

}  // namespace

core::Expected<Firmware> Firmware::Load(const std::filesystem::path& storeFile) {
  auto text = core::ReadWholeFile(storeFile, kMaxStoreBytes);
  if (!text) return core::Failure{text.Error()};
  auto store = ParseItemStore(text.Value());
  if (!store)
    return core::Failure{"the item store " + storeFile.string() +
                         " is malformed: " + store.Error()};
  return Firmware(storeFile, std::move(store.Value()), std::move(text.Value()));
}

bool Firmware::WriteGroupList(std::uint32_t group, void* buffer, std::int32_t* size) const {
  const ItemGroup* found = store_.FindGroup(group);
  if (found == nullptr) return false;
  return WriteInto(buffer, size,
                   [&](ArgumentListWriter& writer) { noracpi::WriteGroupList(*found, writer); });
}

bool Firmware::WriteItemDescription(std::uint32_t id, void* buffer, std::int32_t* size) const {
  const FirmwareItem* item = store_.FindItem(id);
  if (item == nullptr) return false;
  return WriteInto(buffer, size, [&](ArgumentListWriter& writer) {
    noracpi::WriteItemDescription(*item, writer);
  });
}

bool Firmware::WriteInformation(void* buffer, std::int32_t* size) const {
  return WriteInto(buffer, size, [&](ArgumentListWriter& writer) {
    writer.AddText(store_.board);
    writer.AddInteger(static_cast<std::int32_t>(store_.groups.size()));
    writer.AddInteger(static_cast<std::int32_t>(store_.ItemCount()));
  });
}

core::Status Firmware::SetValue(std::uint32_t id, std::int32_t value, Persistence persistence) {
  FirmwareItem* item = store_.FindItem(id);
  if (item == nullptr) return core::Failure{"no item with this id"};
  if (!item->AcceptsValue(value))
    return core::Failure{"the value " + std::to_string(value) + " is not one of the item's " +
                         std::to_string(item->OptionCount()) + " options"};
  if (persistence == Persistence::SessionOnly) {
    item->value = value;
    return core::Done{};
  }

  // Working on a copy leaves store_ untouched when the save is refused or fails.
  ItemStore updated = store_;
  // The copy holds the same items as store_, where the id was just found, so this lookup cannot be
  // null.
  FirmwareItem& target = *updated.FindItem(id);
  target.value = value;
  std::string& line = updated.lines[target.line];
  // Leading spaces and tabs of the line are kept and the rest is replaced; for example, "  " plus
  // the old item text becomes "  " plus the formatted item.
  line = line.substr(0, line.find_first_not_of(" \t")) + FormatItemLine(target);
  std::string text = updated.Text();
  // Under the store's lock, so no other writer changes it between the check and the write.
  core::Status saved = core::UpdateFileLocked(
      storeFile_, kMaxStoreBytes,
      [&](const std::optional<std::string>& onDisk) -> core::Expected<std::string> {
        // A missing file also counts as changed, so a deleted store is not recreated.
        if (!onDisk || *onDisk != savedText_)
          return core::Failure{"the item store " + storeFile_.string() +
                               " was changed since it was read; not overwriting it"};
        return text;
      });
  if (!saved) return saved;
  store_ = std::move(updated);
  savedText_ = std::move(text);
  return core::Done{};
}

}  // namespace noracpi
