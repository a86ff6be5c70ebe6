/*
 * Implements the fake hardware monitor's three entry points over the World from TheWorld, logging
 * each call in order. GetData is a count query when the table is null and a read otherwise;
 * SetData takes back only the fields the program may change, so values a test puts into the tables
 * survive a write. Reset replaces the whole world, clearing count overrides and the call log.
 */
#include "FakeHardwareMonitor.h"

#include <algorithm>
#include <cstring>

namespace fake_monitor {
namespace {

std::int32_t GetData(std::int32_t kind, dali::ProbeDataA* table) {
  World& world = TheWorld();
  // operator[] adds an empty table for an unknown kind, so such a kind counts and reads as 0
  // records.
  auto& records = world.tables[kind];
  if (table == nullptr) {
    world.calls.push_back({Call::Count, kind});
    // A count set by the test wins over the table size, so tests can report counts that do not
    // match the data.
    auto it = world.reportedCounts.find(kind);
    return it != world.reportedCounts.end() ? it->second
                                            : static_cast<std::int32_t>(records.size());
  }
  world.calls.push_back({Call::Read, kind});
  // Copies every record the fake holds; the caller's table needs room for all of them.
  std::copy(records.begin(), records.end(), table);
  return static_cast<std::int32_t>(records.size());
}

std::int32_t SetData(std::int32_t kind, dali::ProbeDataA* table) {
  World& world = TheWorld();
  world.calls.push_back({Call::Write, kind});
  auto& records = world.tables[kind];
  // Only setting1, setting2, alertEnabled and name come from the caller, for as many records as
  // the fake holds; id, value, warning and reserved stay as the test set them.
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].setting1 = table[i].setting1;
    records[i].setting2 = table[i].setting2;
    records[i].alertEnabled = table[i].alertEnabled;
    std::memcpy(records[i].name, table[i].name, sizeof records[i].name);
  }
  return static_cast<std::int32_t>(records.size());
}

std::int32_t SetDefault() { return 0; }

}  // namespace

World& TheWorld() {
  static World world;
  return world;
}

World& Reset(std::map<int, std::vector<dali::ProbeDataA>> tables) {
  TheWorld() = World{std::move(tables), {}, {}};
  return TheWorld();
}

dali::HardwareMonitorFunctions Functions() {
  dali::HardwareMonitorFunctions functions;
  functions.GetData = GetData;
  functions.SetData = SetData;
  functions.SetDefault = SetDefault;
  return functions;
}

dali::ProbeDataA Probe(int id, int value, int warning, int alertEnabled, const std::string& name,
                       int setting1, int setting2) {
  dali::ProbeDataA probe{};
  probe.id = id;
  probe.value = value;
  probe.warning = warning;
  probe.alertEnabled = alertEnabled;
  probe.setting1 = setting1;
  probe.setting2 = setting2;
  // No terminator is added; the zero-initialised record supplies one only when the name is shorter
  // than the field.
  std::memcpy(probe.name, name.data(), std::min(name.size(), sizeof probe.name));
  return probe;
}

}  // namespace fake_monitor
