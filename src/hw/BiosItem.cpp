/*
 * Implements the part every firmware item shares. Init copies the description into an owned,
 * zero-filled buffer of kAcpiBufferSize bytes and reads argument 0 as the id. It then hands the
 * reader, positioned on argument 1, to the virtual Parse chain. The base Parse takes the name and
 * skips argument 2, and the derived overrides call it first and go on from argument 3. Get and Set
 * pass the stored id straight to the library, and the default conversions only show a message box.
 */
#include "hw/BiosItem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/MessageBox.h"

template <class C>
bool BasicBiosItem<C>::TestFlags() const {
  // For id 0x00812345, bits 20-23 give 8, so the result is true.
  return ((id_ >> 20) & 0xF) == 8;
}

template <class C>
void BasicBiosItem<C>::Refuse(const char* operation) const {
  char text[96];
  // The id is printed in hex; snprintf cuts the message to fit the 96-byte buffer.
  std::snprintf(text, sizeof text, "Item[%x] does not supports %s", id_, operation);
  platform::ShowMessageBox(std::string_view("BiosItem"), std::string_view(text));
}

template <class C>
bool BasicBiosItem<C>::IndexToRational(int, double& numerator, double& denominator) const {
  Refuse("IndexToRational");
  numerator = 0;
  denominator = 1;
  return false;
}

template <class C>
double BasicBiosItem<C>::IndexToValue(int) const {
  Refuse("IndexToValue");
  return 0;
}

template <class C>
typename BasicBiosItem<C>::String BasicBiosItem<C>::IndexToString(int) const {
  Refuse("IndexToString");
  return String();
}

template <class C>
bool BasicBiosItem<C>::Init(const void* description, std::uint32_t size) {
  size_ = std::min(size, kAcpiBufferSize);
  // Always full size and value-initialised to zero, so bytes past size_ read as zero and the
  // reader can safely span the whole buffer; name_ and the derived classes' texts point into this
  // copy.
  description_ = std::make_unique<std::byte[]>(kAcpiBufferSize);
  // The caller's description must hold at least size bytes; beyond kAcpiBufferSize nothing is
  // copied.
  std::memcpy(description_.get(), description, size_);

  ArgumentReader arguments(Acpi(), description_.get(), kAcpiBufferSize);
  // An id, a name and argument 2 are the least any kind needs.
  if (arguments.Count() < 3) return false;
  const std::optional<std::int32_t> id = arguments.Int();
  if (!id) return false;
  id_ = static_cast<std::uint32_t>(*id);
  arguments.Next();
  return Parse(arguments);
}

template <class C>
bool BasicBiosItem<C>::Parse(ArgumentReader& arguments) {
  if (arguments.Remaining() < 2) return false;
  // A name that cannot be read becomes empty instead of failing the item.
  name_ = arguments.Text().value_or(Text());
  arguments.Next();
  // Argument 2 is stepped over unread.
  arguments.Next();
  return true;
}

template <class C>
bool BasicBiosItem<C>::Get(std::int32_t* value) const {
  const AcpiFunctions& acpi = Acpi();
  // Only bit 0 of the answer counts: 1 or 3 mean success, 2 means failure.
  return acpi.AcpiGetItem != nullptr && (acpi.AcpiGetItem(id_, value) & 1) != 0;
}

template <class C>
bool BasicBiosItem<C>::Set(std::int32_t value) const {
  const AcpiFunctions& acpi = Acpi();
  // The third argument passed to the library is always 1.
  return acpi.AcpiSetItem != nullptr && (acpi.AcpiSetItem(id_, value, 1) & 1) != 0;
}

template class BasicBiosItem<char>;
