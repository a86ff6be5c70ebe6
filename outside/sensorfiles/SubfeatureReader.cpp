/*
 * Decides once per subfeature whether to read its sysfs attribute through a kept InputFile or to
 * ask libsensors, and each Read follows that choice. SysfsScaleOf gives the kinds that may be read
 * directly and their divisors. The constructor leaves the file empty, so reads go to
 * sensors_get_value, for computed subfeatures, kinds with no divisor here, chips without a sysfs
 * path, subfeatures without the read flag, or when the process is out of descriptors.
 */
#include "SubfeatureReader.h"

#include <cerrno>

namespace sensorfiles {

std::optional<double> SysfsScaleOf(sensors_subfeature_type type) {
  switch (type) {
    case SENSORS_SUBFEATURE_TEMP_INPUT:
    case SENSORS_SUBFEATURE_TEMP_MIN:
    case SENSORS_SUBFEATURE_TEMP_MAX:
    case SENSORS_SUBFEATURE_TEMP_CRIT:
    case SENSORS_SUBFEATURE_IN_INPUT:
    case SENSORS_SUBFEATURE_IN_MIN:
    case SENSORS_SUBFEATURE_IN_MAX:
    case SENSORS_SUBFEATURE_IN_CRIT:
    case SENSORS_SUBFEATURE_CURR_INPUT:
      // A temp1_input of 45500 reads as 45500 / 1000 = 45.5.
      return 1000.0;
    case SENSORS_SUBFEATURE_POWER_INPUT:
      // Power is in micro-units: 12500000 reads as 12.5.
      return 1000000.0;
    case SENSORS_SUBFEATURE_FAN_INPUT:
    case SENSORS_SUBFEATURE_FAN_MIN:
    case SENSORS_SUBFEATURE_FAN_MAX:
    case SENSORS_SUBFEATURE_TEMP_ALARM:
    case SENSORS_SUBFEATURE_TEMP_MIN_ALARM:
    case SENSORS_SUBFEATURE_TEMP_MAX_ALARM:
    case SENSORS_SUBFEATURE_TEMP_CRIT_ALARM:
    case SENSORS_SUBFEATURE_TEMP_EMERGENCY_ALARM:
    case SENSORS_SUBFEATURE_TEMP_LCRIT_ALARM:
    case SENSORS_SUBFEATURE_TEMP_FAULT:
    case SENSORS_SUBFEATURE_IN_ALARM:
    case SENSORS_SUBFEATURE_IN_MIN_ALARM:
    case SENSORS_SUBFEATURE_IN_MAX_ALARM:
    case SENSORS_SUBFEATURE_IN_LCRIT_ALARM:
    case SENSORS_SUBFEATURE_IN_CRIT_ALARM:
    case SENSORS_SUBFEATURE_CURR_ALARM:
    case SENSORS_SUBFEATURE_POWER_ALARM:
    case SENSORS_SUBFEATURE_FAN_ALARM:
    case SENSORS_SUBFEATURE_FAN_MIN_ALARM:
    case SENSORS_SUBFEATURE_FAN_MAX_ALARM:
    case SENSORS_SUBFEATURE_FAN_FAULT:
      // These are divided by 1, so a fan reading of 1200 stays 1200.
      return 1.0;
    default:
      return std::nullopt;
  }
}

SubfeatureReader::SubfeatureReader(const sensors_chip_name* chip,
                                   const sensors_subfeature* subfeature, ComputeLine computeLine)
    : chip_(chip), number_(subfeature->number) {
  const bool computed =
      computeLine == ComputeLine::Present && (subfeature->flags & SENSORS_COMPUTE_MAPPING);
  const std::optional<double> scale = SysfsScaleOf(subfeature->type);
  if (computed || !scale || !chip->path || !(subfeature->flags & SENSORS_MODE_R)) return;
  scale_ = *scale;
  file_ = std::make_unique<InputFile>(std::filesystem::path(chip->path) / subfeature->name);
  // A machine with more inputs than the process may hold open: libsensors reads the rest.
  if (file_->OpenError() == EMFILE || file_->OpenError() == ENFILE) file_.reset();
}

std::optional<double> SubfeatureReader::Read() {
  if (file_) {
    std::optional<double> raw = file_->Read();
    // A failed direct read gives none; it does not fall back to libsensors.
    if (!raw) return std::nullopt;
    return *raw / scale_;
  }
  double value = 0;
  if (sensors_get_value(chip_, number_, &value) != 0) return std::nullopt;
  return value;
}

}  // namespace sensorfiles
