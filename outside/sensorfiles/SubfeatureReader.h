#pragma once
// Reads one libsensors subfeature (an input, a limit or an alarm) the cheap way when that gives the
// same number libsensors would: through a kept InputFile, scaled as libsensors scales the kind. A
// subfeature that a compute line of the sensors configuration changes, or whose scale is not
// known here, is read through sensors_get_value, which applies the configuration.

#include "InputFile.h"

#include <sensors/sensors.h>

#include <memory>
#include <optional>

namespace sensorfiles {

enum class ComputeLine { Absent, Present };

class SubfeatureReader {
 public:
  SubfeatureReader(const sensors_chip_name* chip, const sensors_subfeature* subfeature,
                   ComputeLine computeLine);

  std::optional<double> Read();
  // True when reads go through the kept descriptor, false when through libsensors.
  bool ReadsDirectly() const { return file_ != nullptr; }

 private:
  const sensors_chip_name* chip_;
  int number_;
  double scale_ = 1;
  std::unique_ptr<InputFile> file_;  // none: read through libsensors
};

// What libsensors divides a subfeature's sysfs number by (temperatures, voltages and currents
// and their limits are in milli-units, power in micro-units, fans, alarms and faults as they
// are); none for the kinds left to libsensors.
std::optional<double> SysfsScaleOf(sensors_subfeature_type type);

}  // namespace sensorfiles
