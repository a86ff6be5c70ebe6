#pragma once
// What callers changed about sensors (alert switch, name, the two settings), keyed by kind and
// sensor key. Only changes are kept: a sensor without an entry shows its source's defaults,
// so renaming a chip's label in the sensors configuration still shows up.

#include "SensorReading.h"
#include "core/support/Expected.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace quillmon {

struct SensorOverrides {
  std::optional<bool> alertEnabled;
  std::optional<std::string> name;
  std::optional<std::int32_t> setting1;
  std::optional<std::int32_t> setting2;

  bool IsEmpty() const { return !alertEnabled && !name && !setting1 && !setting2; }
  bool operator==(const SensorOverrides&) const = default;
};

using SensorStateKey = std::pair<SensorKind, std::string>;
using SensorState = std::map<SensorStateKey, SensorOverrides>;

// The state file's text: a header line, one "sensor" line per changed sensor and an "end" line,
// so that a file cut short is told apart from a complete one.
std::string SerializeSensorState(const SensorState& state);
core::Expected<SensorState> ParseSensorState(std::string_view text);

}  // namespace quillmon
