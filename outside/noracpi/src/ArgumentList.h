#pragma once
// The argument-list byte layout described in noracpi.h: writing lists into a caller's buffer
// and stepping through them.

#include "core/support/Expected.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace noracpi {

inline constexpr std::int32_t kIntegerArgument = 1;
inline constexpr std::int32_t kTextArgument = 2;

// Builds a list in a fixed buffer. Running out of room is remembered, not fatal, so a caller
// adds everything and asks once at the end.
class ArgumentListWriter {
 public:
  ArgumentListWriter(void* buffer, std::size_t capacity);

  void AddInteger(std::int32_t value);
  void AddText(std::string_view text);
  // The bytes used, or a failure when the list did not fit.
  core::Expected<std::size_t> Finish();

  // The bytes an argument of each type takes, header and padding included.
  static std::size_t IntegerSize() { return 12; }
  static std::size_t TextSize(std::string_view text);
  static constexpr std::size_t kHeaderSize = 4;

 private:
  void Add(std::int32_t type, const void* data, std::size_t size);

  unsigned char* buffer_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::uint32_t count_ = 0;
  bool overflow_ = false;
};

// Walking a list written by ArgumentListWriter.
std::int32_t ArgumentCount(const void* buffer);
const void* FirstArgument(const void* buffer);
const void* NextArgument(const void* argument);
const void* ArgumentData(const void* argument);
std::int32_t ArgumentType(const void* argument);

}  // namespace noracpi
