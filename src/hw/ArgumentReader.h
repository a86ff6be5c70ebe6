// A cursor over an argument list that the firmware item library filled into one of our buffers.
// The list is walked only with the library's own walkers; what they point at is checked to lie
// inside the buffer before we read it, so a damaged list reads as missing arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hw/AcpiLibrary.h"

class ArgumentReader {
 public:
  // `buffer` holds `size` bytes and stays alive while the reader is used.
  ArgumentReader(const AcpiFunctions& acpi, const std::byte* buffer, std::size_t size);

  int Count() const { return count_; }
  int Index() const { return index_; }
  int Remaining() const { return count_ - index_; }
  bool AtEnd() const { return index_ >= count_; }
  void Next();

  // The current argument's data pointer; null at the end or when it lies outside the buffer.
  const void* Data() const;
  std::optional<std::int32_t> Int() const;
  // NUL-terminated text; nothing when the terminator would lie past the buffer.
  std::optional<std::string_view> Text() const;

 private:
  const AcpiFunctions& acpi_;
  const std::byte* begin_;
  const std::byte* end_;
  int count_ = 0;
  int index_ = 0;
  const void* current_ = nullptr;
};
