#pragma once
// The `hwmon` backend: libsensors finds the chips and their inputs (so the user's sensors
// configuration applies: labels, ignores, compute lines); every pwmN file in a chip's folder is
// an output, paired with the same chip's fanN when there is one. A tick reads each input and
// alarm through a descriptor kept open since the chips were found (a computed input through
// libsensors); the limits, which seldom change, are read at the start and once a minute.

#include "Backend.h"
#include "ComputeLines.h"
#include "SysfsPwm.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>

namespace kelvaned {

using sensorfiles::ComputeLine;
using sensorfiles::ComputeLines;
using sensorfiles::SubfeatureReader;

class HwmonBackend final : public Backend {
 public:
  // `sensorsConfig`: a sensors configuration file, or empty for the system's own.
  static outside::Expected<std::unique_ptr<HwmonBackend>> Open(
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
