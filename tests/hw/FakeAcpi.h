// An in-process stand-in for the firmware item library. Argument lists use fixed 64-byte slots
// after a 32-bit count, so walking them never reads: a damaged count or text only shows up as
// data that the program must reject.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "hw/AcpiLibrary.h"

namespace fake_acpi {

constexpr std::size_t kSlotSize = 64;
constexpr std::size_t kHeaderSize = 4;

using Argument = std::variant<std::int32_t, std::string>;

// Writes `arguments` as a list into `buffer` (kAcpiBufferSize bytes); returns the bytes used.
std::uint32_t Encode(const std::vector<Argument>& arguments, std::byte* buffer);
std::vector<std::byte> EncodeToBuffer(const std::vector<Argument>& arguments);

struct World {
  // Per group, the item descriptions in order.
  std::map<int, std::vector<std::vector<Argument>>> groups;
  std::map<std::uint32_t, std::int32_t> values;              // what AcpiGetItem answers
  std::vector<std::pair<std::uint32_t, std::int32_t>> sets;  // AcpiSetItem calls
  int initCalls = 0;
};

// The world the fake functions answer from; reset by Install.
World& TheWorld();
// Installs the fake functions with an empty world and returns it.
World& Install();
AcpiFunctions Functions();

}  // namespace fake_acpi
