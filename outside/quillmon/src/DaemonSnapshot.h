#pragma once
// What the fan control daemon says about its sensors and controls at one moment, as plain data,
// and how that becomes probe readings.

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
};

struct DaemonControl {
  std::string identity;  // chip/pwmN
  std::string fan;       // the paired fan sensor's identity, empty when none
  bool stalled = false;
  bool lostSource = false;
};

struct DaemonSnapshot {
  std::vector<DaemonSensor> sensors;  // in the daemon's order
  std::vector<DaemonControl> controls;
};

// The readings of one kind in the daemon's order: names cut to 31 bytes, values and limits in
// the records' units, a sensor that does not read as failed, a fan whose control stalled or
// lost its source with that status.
std::vector<SensorReading> ReadingsOf(const DaemonSnapshot& snapshot, SensorKind kind);

}  // namespace quillmon
