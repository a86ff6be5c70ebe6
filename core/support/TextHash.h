#pragma once
// FNV-1a over text: a stable 64-bit value, the same on every run and machine. Not for secrets.

#include <cstdint>
#include <string_view>

namespace core {

constexpr std::uint64_t Fnv1a64(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace core
