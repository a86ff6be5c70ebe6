/*
 * Walks an argument list in a caller's buffer using only the library's AcpiFirstArg, AcpiNextArg
 * and AcpiGetArgData, and rejects any data pointer outside [buffer, buffer + size). The
 * constructor fixes the count and the first argument. Next advances the index and the cursor
 * together, and Int and Text read the current argument through the range check in Data. Without
 * the count or first-argument walker the reader starts, and stays, at its end.
 */
#include "hw/ArgumentReader.h"

#include <algorithm>
#include <cstring>

ArgumentReader::ArgumentReader(const AcpiFunctions& acpi, const std::byte* buffer, std::size_t size)
    : acpi_(acpi), begin_(buffer), end_(buffer + size) {
  if (acpi_.AcpiGetArgCount == nullptr || acpi_.AcpiFirstArg == nullptr) return;
  // Every argument takes at least one byte, so a larger count is a damaged list.
  count_ =
      std::clamp<std::int64_t>(acpi_.AcpiGetArgCount(buffer), 0, static_cast<std::int64_t>(size));
  current_ = acpi_.AcpiFirstArg(buffer);
}

void ArgumentReader::Next() {
  // Next past the end does nothing. On the step that reaches count_ the cursor is not advanced, so
  // AcpiNextArg is never asked to move beyond the last argument.
  if (index_ < count_) ++index_;
  if (index_ < count_) current_ = acpi_.AcpiNextArg(current_);
}

const void* ArgumentReader::Data() const {
  if (AtEnd() || current_ == nullptr) return nullptr;
  const auto* data = static_cast<const std::byte*>(acpi_.AcpiGetArgData(current_));
  // Compared as addresses: the library may hand back anything.
  const auto address = reinterpret_cast<std::uintptr_t>(data);
  if (address < reinterpret_cast<std::uintptr_t>(begin_) ||
      address >= reinterpret_cast<std::uintptr_t>(end_))
    return nullptr;
  return data;
}

std::optional<std::int32_t> ArgumentReader::Int() const {
  const auto* data = static_cast<const std::byte*>(Data());
  // Four whole bytes must remain before end_; data two bytes before end_ gives nullopt.
  if (data == nullptr || end_ - data < static_cast<std::ptrdiff_t>(sizeof(std::int32_t)))
    return std::nullopt;
  std::int32_t value;
  // Copied with memcpy because data inside the buffer need not be aligned for int32.
  std::memcpy(&value, data, sizeof value);
  return value;
}

std::optional<std::string_view> ArgumentReader::Text() const {
  const auto* data = static_cast<const char*>(Data());
  if (data == nullptr) return std::nullopt;
  const std::size_t room = static_cast<std::size_t>(reinterpret_cast<const char*>(end_) - data);
  // The search stops at end_, so text with no terminator in the buffer reads as missing instead of
  // running past it.
  const void* terminator = std::memchr(data, '\0', room);
  if (terminator == nullptr) return std::nullopt;
  return std::string_view(data,
                          static_cast<std::size_t>(static_cast<const char*>(terminator) - data));
}
