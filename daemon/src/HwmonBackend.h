#pragma once
// The `hwmon` backend: libsensors finds the chips and their inputs (so the user's sensors
// configuration applies: labels, ignores, compute lines); every pwmN file in a chip's folder is
// an output, paired with the same chip's fanN when there is one. A tick reads each input and
// alarm through a descriptor kept open since the chips were found (a computed input through
// libsensors); the limits, which seldom change, are read at the start and once a minute.
// A value no sensor can mean is no reading (see PlausibleReading), so the control loop, the bus
// and every client see a failed sensor rather than a number.

#include "Backend.h"
#include "outside/sensorfiles/ComputeLines.h"
#include "outside/sensorfiles/DetectedChips.h"
#include "SysfsPwm.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace kelvaned {

using sensorfiles::ComputeLine;
using sensorfiles::ComputeLines;
using sensorfiles::DetectedChip;
using sensorfiles::DetectedFeature;
using sensorfiles::ScanDetectedChips;
using sensorfiles::SubfeatureReader;

// Temperatures a PC's sensors can show: a silicon diode is specified down to about -55 degrees
// and its register tops out near 255, so beyond these lies an error code or a broken input.
constexpr double kLowestTemperature = -60;
constexpr double kHighestTemperature = 250;

// `value` when a sensor of `kind` can mean it; none when it is not finite (inf and nan parse as
// numbers) or, for a temperature or its limits, outside the range above.
std::optional<double> PlausibleReading(SensorKind kind, std::optional<double> value);

class HwmonBackend final : public Backend {
 public:
  // `sensorsConfig`: a sensors configuration file, or empty for the system's own.
  static core::Expected<std::unique_ptr<HwmonBackend>> Open(
      const std::filesystem::path& sensorsConfig);
  ~HwmonBackend() override;

  const char* Name() const override { return "hwmon"; }
  void Refresh(std::chrono::milliseconds now) override;
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string& identity) override;

 private:
  struct Input;  // where a sensor's value, limits and alarm are read
  HwmonBackend();
  void Scan(const ComputeLines& computeLines);
  void ReadLimits();

  std::vector<SensorReading> sensors_;
  std::vector<Input> inputs_;                              // one per sensor, same order
  std::optional<std::chrono::milliseconds> limitsReadAt_;  // none until the first tick
  std::vector<OutputDescription> outputs_;
  std::map<std::string, std::unique_ptr<SysfsPwm>> pwms_;
};

}  // namespace kelvaned
