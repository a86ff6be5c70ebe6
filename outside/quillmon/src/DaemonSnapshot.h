#pragma once
// What the fan control daemon says about its sensors at one moment, as plain data, and how that
// becomes probe readings.

#include "SensorReading.h"

#include <string>
#include <vector>

namespace quillmon {

struct DaemonSensor {
  std::string identity;  // chip/feature
  std::string label;
  std::string kind;  // "temperature", "fan", "voltage", ...
  double value = 0;  // NaN when it did not read
  double low = 0;    // NaN when the chip has no such limit
  double high = 0;
  bool alarm = false;
  // 0 reads, 1 does not read, 2 a fan its control found stalled, 3 a fan whose control lost its
  // temperature source.
  std::uint32_t status = 0;
};

struct DaemonSnapshot {
  std::vector<DaemonSensor> sensors;  // in the daemon's order
};

// The readings of one kind in the daemon's order: names cut to 31 bytes, values and limits in
// the records' units, with the daemon's status (a value that does not fit the record reads as
// failed).
std::vector<SensorReading> ReadingsOf(const DaemonSnapshot& snapshot, SensorKind kind);

}  // namespace quillmon
