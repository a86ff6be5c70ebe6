/*
 * Maps a RawFeature to a SensorReading. ScaleFor picks the kind and the unit factor, and
 * ToRecordUnit scales and rounds with a range check. The readable input, limits and alarm or fault
 * flags then become the value, the two default settings and the warning. A feature whose input
 * exists but does not read still yields a reading, marked Failed.
 */
#include "FeatureMapping.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace quillmon {
namespace {

struct KindScale {
  SensorKind kind;
  double scale;  // from the libsensors unit (degrees, volts, rpm) to the record's unit
};

std::optional<KindScale> ScaleFor(RawFeatureType type) {
  switch (type) {
    case RawFeatureType::Temperature:
      // Tenths of a degree: 45.3 becomes 453.
      return KindScale{SensorKind::Temperature, 10.0};
    case RawFeatureType::Voltage:
      // Millivolts: 1.2 becomes 1200.
      return KindScale{SensorKind::Voltage, 1000.0};
    case RawFeatureType::Fan:
      return KindScale{SensorKind::Fan, 1.0};
    case RawFeatureType::Other:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::int32_t> ToRecordUnit(double value, double scale) {
  // NaN or infinity gives no value, so the input counts as not reading.
  if (!std::isfinite(value)) return std::nullopt;
  double scaled = std::round(value * scale);
  // The range check runs after rounding and before the cast, so the cast cannot overflow. For
  // example, a voltage of 3e6 times 1000 exceeds int32 and gives nothing.
  if (scaled < std::numeric_limits<std::int32_t>::min() ||
      scaled > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(scaled);
}

const RawSubfeature* FindReadable(const RawFeature& feature, SubfeatureRole role) {
  for (const RawSubfeature& sub : feature.subfeatures)
    if (sub.role == role && sub.readable) return &sub;
  return nullptr;
}

std::optional<std::int32_t> Limit(const RawFeature& feature, SubfeatureRole role, double scale) {
  const RawSubfeature* limit = FindReadable(feature, role);
  if (limit == nullptr) return std::nullopt;
  return ToRecordUnit(limit->value, scale);
}

// Unlike FindReadable, this counts an input even when it does not read. That decides between a
// failed reading and no reading at all.
bool HasInput(const RawFeature& feature) {
  for (const RawSubfeature& sub : feature.subfeatures)
    if (sub.role == SubfeatureRole::Input) return true;
  return false;
}

}  // namespace

std::optional<SensorReading> MapFeature(const RawFeature& feature) {
  std::optional<KindScale> kindScale = ScaleFor(feature.type);
  if (!kindScale || !HasInput(feature)) return std::nullopt;
  const RawSubfeature* input = FindReadable(feature, SubfeatureRole::Input);
  std::int32_t value = 0;
  bool reads = false;
  if (input != nullptr) {
    if (std::optional<std::int32_t> scaled = ToRecordUnit(input->value, kindScale->scale)) {
      value = *scaled;
      reads = true;
    }
  }
  // Only a negative voltage that actually read is dropped; an unreadable voltage still gets a
  // failed reading.
  if (reads && kindScale->kind == SensorKind::Voltage && value < 0) return std::nullopt;

  SensorReading reading;
  reading.kind = kindScale->kind;
  reading.key = feature.chip + "/" + feature.feature;
  reading.name = FitName(feature.label.empty() ? feature.feature : feature.label);
  const ChipLimits limits{Limit(feature, SubfeatureRole::Minimum, kindScale->scale),
                          Limit(feature, SubfeatureRole::Maximum, kindScale->scale),
                          Limit(feature, SubfeatureRole::Critical, kindScale->scale)};
  // A missing minimum or maximum leaves 0 as the default setting. The critical limit only feeds
  // the warning check below.
  reading.limits.low = limits.minimum.value_or(0);
  reading.limits.high = limits.maximum.value_or(0);
  // The failed reading keeps its key, name and limits, but its value stays at the default.
  if (!reads) {
    reading.status = ReadingStatus::Failed;
    return reading;
  }
  reading.value = value;
  for (const RawSubfeature& sub : feature.subfeatures) {
    bool flag = sub.role == SubfeatureRole::Alarm || sub.role == SubfeatureRole::Fault;
    // Any readable alarm or fault subfeature with a nonzero value raises the warning.
    if (flag && sub.readable && sub.value != 0) reading.warning = true;
  }
  if (OutsideLimits(reading.value, limits)) reading.warning = true;
  return reading;
}

}  // namespace quillmon
