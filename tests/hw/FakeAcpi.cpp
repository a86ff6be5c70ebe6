/*
 * Implements the fake firmware library's entry points over the shared World from TheWorld.
 * GetGroup answers with one argument per item of the group, each a packed EntryData; the program
 * passes such an argument back to CallMethod, which finds the item by group and index and encodes
 * its description. The argument walkers are plain pointer arithmetic over a fixed layout: a 4-byte
 * count, then 64-byte slots with the data at each slot's start. Install resets the world before
 * installing Functions, so each test starts with no groups, values, sets or init calls.
 */
#include "FakeAcpi.h"

#include <algorithm>
#include <cstring>

namespace fake_acpi {
namespace {

// Group entries hold the group number and the item's index there.
struct EntryData {
  std::int32_t group;
  std::int32_t index;
};

std::int32_t Init() {
  ++TheWorld().initCalls;
  return 1;
}

std::int32_t GetItem(std::uint32_t id, std::int32_t* value) {
  auto it = TheWorld().values.find(id);
  // An unknown id fails and leaves *value unchanged.
  if (it == TheWorld().values.end()) return 0;
  *value = it->second;
  return 1;
}

// The third argument is ignored; each call is logged and also stored, so a later GetItem for the
// id answers the new value.
std::int32_t SetItem(std::uint32_t id, std::int32_t value, std::int32_t) {
  TheWorld().sets.emplace_back(id, value);
  TheWorld().values[id] = value;
  return 1;
}

std::int32_t GetGroup(std::int32_t group, void* buffer, std::uint32_t* size) {
  auto it = TheWorld().groups.find(group);
  // A group missing from the world fails; a present but empty group succeeds with zero arguments.
  if (it == TheWorld().groups.end()) return 0;
  std::vector<Argument> entries;
  for (std::size_t i = 0; i < it->second.size(); ++i) {
    // One byte more than EntryData, so the slot gets its bytes followed by a zero.
    std::string data(sizeof(EntryData) + 1, '\0');
    const EntryData entry{group, static_cast<std::int32_t>(i)};
    std::memcpy(data.data(), &entry, sizeof entry);
    entries.push_back(data);
  }
  *size = Encode(entries, static_cast<std::byte*>(buffer));
  return 1;
}

std::int32_t CallMethod(const void* method, void* buffer, std::uint32_t* size) {
  EntryData entry;
  std::memcpy(&entry, method, sizeof entry);
  auto it = TheWorld().groups.find(entry.group);
  // An unknown group or an index outside the group fails rather than indexing past the vector.
  if (it == TheWorld().groups.end() || entry.index < 0 ||
      static_cast<std::size_t>(entry.index) >= it->second.size())
    return 0;
  *size =
      Encode(it->second[static_cast<std::size_t>(entry.index)], static_cast<std::byte*>(buffer));
  return 1;
}

const void* FirstArg(const void* buffer) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(buffer) + kHeaderSize);
}

std::int32_t GetArgCount(const void* buffer) {
  std::int32_t count;
  std::memcpy(&count, buffer, sizeof count);
  return count;
}

const void* NextArg(const void* argument) {
  return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(argument) + kSlotSize);
}

const void* GetArgData(const void* argument) { return argument; }

}  // namespace

std::uint32_t Encode(const std::vector<Argument>& arguments, std::byte* buffer) {
  // Zeroing the whole buffer first means a text shorter than a slot is followed by zeros and
  // unused slots read as 0.
  std::memset(buffer, 0, kAcpiBufferSize);
  const auto count = static_cast<std::int32_t>(arguments.size());
  // The count is the full list size even when later arguments do not fit and are dropped.
  std::memcpy(buffer, &count, sizeof count);
  std::size_t offset = kHeaderSize;
  for (const Argument& argument : arguments) {
    if (offset + kSlotSize > kAcpiBufferSize) break;
    // Texts are cut to 63 bytes, so each slot's last byte stays zero from the memset.
    if (const auto* number = std::get_if<std::int32_t>(&argument))
      std::memcpy(buffer + offset, number, sizeof *number);
    else
      std::memcpy(buffer + offset, std::get<std::string>(argument).data(),
                  std::min(std::get<std::string>(argument).size(), kSlotSize - 1));
    offset += kSlotSize;
  }
  // Bytes used: 4 for the count plus 64 per written slot, e.g. 3 arguments give 196.
  return static_cast<std::uint32_t>(offset);
}

std::vector<std::byte> EncodeToBuffer(const std::vector<Argument>& arguments) {
  std::vector<std::byte> buffer(kAcpiBufferSize);
  Encode(arguments, buffer.data());
  return buffer;
}

World& TheWorld() {
  static World world;
  return world;
}

AcpiFunctions Functions() {
  AcpiFunctions f;
  f.AcpiInit = Init;
  f.AcpiGetItem = GetItem;
  f.AcpiSetItem = SetItem;
  f.AcpiGGrp = GetGroup;
  f.AcpiCallMethod = CallMethod;
  f.AcpiFirstArg = FirstArg;
  f.AcpiGetArgCount = GetArgCount;
  f.AcpiNextArg = NextArg;
  f.AcpiGetArgData = GetArgData;
  return f;
}

World& Install() {
  TheWorld() = World{};
  InstallAcpiFunctions(Functions());
  return TheWorld();
}

}  // namespace fake_acpi
