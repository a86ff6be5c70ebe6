/*
 * Writes and walks the argument lists described in noracpi.h. ArgumentListWriter reserves the
 * 4-byte count word at the start and appends each argument as a type word, a size word, the data
 * and zero padding. It stores the count only in a successful Finish. The free walkers read words
 * with memcpy, so unaligned buffers work. They do no bounds checks and rely on the layout the
 * writer produced.
 */
#include "ArgumentList.h"

#include <cstring>
#include <string>

namespace noracpi {
namespace {

constexpr std::size_t kArgumentHeaderSize = 8;

// Rounds up to a multiple of 4, for example 5 to 8 and 8 to 8.
std::size_t Padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

std::uint32_t LoadWord(const void* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

void StoreWord(unsigned char* at, std::uint32_t word) { std::memcpy(at, &word, sizeof word); }

}  // namespace

ArgumentListWriter::ArgumentListWriter(void* buffer, std::size_t capacity)
    : buffer_(static_cast<unsigned char*>(buffer)), capacity_(capacity) {
  // A capacity below the count word marks overflow at once; used_ starts just past the count word.
  overflow_ = capacity < kHeaderSize;
  used_ = kHeaderSize;
}

std::size_t ArgumentListWriter::TextSize(std::string_view text) {
  return kArgumentHeaderSize + Padded(text.size() + 1);
}

void ArgumentListWriter::Add(std::int32_t type, const void* data, std::size_t size) {
  const std::size_t total = kArgumentHeaderSize + Padded(size);
  // Comparing against capacity_ - used_ avoids overflowing the sum. The overflow_ test comes
  // first, so the subtraction never runs when capacity is below kHeaderSize. After one overflow
  // even small arguments are dropped, so a list never has a gap.
  if (overflow_ || total > capacity_ - used_) {
    overflow_ = true;
    return;
  }
  unsigned char* at = buffer_ + used_;
  StoreWord(at, static_cast<std::uint32_t>(type));
  StoreWord(at + 4, static_cast<std::uint32_t>(size));
  std::memcpy(at + kArgumentHeaderSize, data, size);
  // Padding is zeroed so the buffer holds no stale bytes between arguments.
  std::memset(at + kArgumentHeaderSize + size, 0, Padded(size) - size);
  used_ += total;
  ++count_;
}

void ArgumentListWriter::AddInteger(std::int32_t value) {
  Add(kIntegerArgument, &value, sizeof value);
}

void ArgumentListWriter::AddText(std::string_view text) {
  std::string terminated(text);
  // The size includes the NUL; for example "abc" stores size 4, which pads to 4 bytes of data, 12
  // bytes in all.
  Add(kTextArgument, terminated.c_str(), terminated.size() + 1);
}

core::Expected<std::size_t> ArgumentListWriter::Finish() {
  if (overflow_)
    return core::Failure{"the argument list does not fit in " + std::to_string(capacity_) +
                         " bytes"};
  StoreWord(buffer_, count_);
  return used_;
}

std::int32_t ArgumentCount(const void* buffer) {
  return static_cast<std::int32_t>(LoadWord(buffer));
}

const void* FirstArgument(const void* buffer) {
  return static_cast<const unsigned char*>(buffer) + ArgumentListWriter::kHeaderSize;
}

// Steps over the header and the padded data, using the size word that Add stored.
const void* NextArgument(const void* argument) {
  std::size_t size = LoadWord(static_cast<const unsigned char*>(argument) + 4);
  return static_cast<const unsigned char*>(argument) + kArgumentHeaderSize + Padded(size);
}

const void* ArgumentData(const void* argument) {
  return static_cast<const unsigned char*>(argument) + kArgumentHeaderSize;
}

std::int32_t ArgumentType(const void* argument) {
  return static_cast<std::int32_t>(LoadWord(argument));
}

}  // namespace noracpi
