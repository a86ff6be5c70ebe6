/*
 * Turns the daemon's sensor list into probe readings of one kind. Values and limits are scaled
 * from the daemon's units to record units, rounded, and range-checked, and the daemon's numeric
 * status is mapped to ReadingStatus.
 */
#include "DaemonSnapshot.h"

#include <cmath>
#include <limits>
#include <optional>

namespace quillmon {
namespace {

// From the daemon's units (degrees, volts, rpm) to the records' (tenths, millivolts, rpm).
double ScaleOf(SensorKind kind) {
  // For example, 45.27 degrees becomes 453 tenths, and 1.2 V becomes 1200 mV.
  switch (kind) {
    case SensorKind::Temperature:
      return 10.0;
    case SensorKind::Voltage:
      return 1000.0;
    case SensorKind::Fan:
      return 1.0;
  }
  // Reached only for a value outside the enumerators above.
  return 1.0;
}

std::optional<std::int32_t> InRecordUnit(double value, SensorKind kind) {
  if (!std::isfinite(value)) return std::nullopt;
  // NaN or infinity gives no value; otherwise the value is rounded to the nearest unit, for
  // example 452.7 to 453.
  const double scaled = std::round(value * ScaleOf(kind));
  if (scaled < std::numeric_limits<std::int32_t>::min() ||
      scaled > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  // The voltage field is unsigned millivolts.
  if (kind == SensorKind::Voltage && scaled < 0) return std::nullopt;
  return static_cast<std::int32_t>(scaled);
}

// Status 1 and any unknown number both map to Failed.
ReadingStatus StatusOf(std::uint32_t status) {
  switch (status) {
    case 0:
      return ReadingStatus::Ok;
    case 2:
      return ReadingStatus::Stalled;
    case 3:
      return ReadingStatus::LostSource;
    default:
      return ReadingStatus::Failed;
  }
}

}  // namespace

std::vector<SensorReading> ReadingsOf(const DaemonSnapshot& snapshot, SensorKind kind) {
  std::vector<SensorReading> readings;
  for (const DaemonSensor& sensor : snapshot.sensors) {
    // Sensors of other kinds are skipped by comparing their kind text with KindName.
    if (sensor.kind != KindName(kind)) continue;
    SensorReading reading;
    reading.kind = kind;
    reading.key = sensor.identity;
    reading.name = FitName(sensor.label.empty() ? sensor.identity : sensor.label);
    const ChipLimits limits{InRecordUnit(sensor.low, kind), InRecordUnit(sensor.high, kind),
                            InRecordUnit(sensor.critical, kind)};
    // A missing or unconvertible limit becomes 0, which the record reads as unknown.
    reading.limits.low = limits.minimum.value_or(0);
    reading.limits.high = limits.maximum.value_or(0);
    const std::optional<std::int32_t> value = InRecordUnit(sensor.value, kind);
    reading.value = value.value_or(0);
    // A value that does not convert makes the reading Failed with value 0, whatever status the
    // daemon sent.
    reading.status = value ? StatusOf(sensor.status) : ReadingStatus::Failed;
    // A warning is raised by the daemon's alarm, or by a converted value lying outside the limits.
    reading.warning = sensor.alarm || (value && OutsideLimits(*value, limits));
    readings.push_back(std::move(reading));
  }
  return readings;
}

}  // namespace quillmon
