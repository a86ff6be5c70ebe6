#pragma once
// Where readings come from and duties go to: the machine's hwmon chips, or a simulated board.
// Everything is named by identity, chip/feature, never by a hwmon number or a list position.

#include "core/support/Expected.h"
#include "PwmOutput.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

enum class SensorKind { Temperature, Fan, Voltage, Power, Current, Other };

const char* KindName(SensorKind kind);

struct SensorReading {
  std::string identity;  // chip/feature, e.g. k10temp-pci-00c3/temp1
  std::string label;     // the sensors configuration's label, else the driver's
  SensorKind kind = SensorKind::Other;
  std::optional<double> value;  // none when the read failed
  std::optional<double> low;
  std::optional<double> high;
  std::optional<double> critical;
  bool alarm = false;
  bool gone = false;  // known from an earlier run, not there now (listed without a value)
};

struct OutputDescription {
  std::string identity;     // chip/pwmN
  std::string label;        // the paired fan's label, else pwmN
  std::string fanIdentity;  // the same chip's fanN, empty when it has no tachometer
};

class SimulatedBoard;

class Backend {
 public:
  virtual ~Backend() = default;

  virtual const char* Name() const = 0;
  // Reads every input once; `now` is a monotonic clock.
  virtual void Refresh(std::chrono::milliseconds now) = 0;
  virtual const std::vector<SensorReading>& Sensors() const = 0;
  virtual const std::vector<OutputDescription>& Outputs() const = 0;
  virtual PwmOutput* Output(const std::string& identity) = 0;
  // The simulated board, for injecting faults; none on real hardware.
  virtual SimulatedBoard* Simulation() { return nullptr; }
};

}  // namespace kelvaned
