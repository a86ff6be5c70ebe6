/*
 * MapFeature is checked row by row, from raw features of one fixed chip to an optional
 * SensorReading keyed "chip/feature". Each raw feature carries a type, a label and subfeatures
 * with a role, a value and a readable flag. Temperatures come out in rounded tenths of a degree,
 * voltages in millivolts and fans in rpm, with limits scaled alike. A readable raised alarm or
 * fault, or an input past a readable limit, sets the warning. A feature without input, a negative
 * voltage or another type yields nothing, while an input that is unreadable, NaN or too large for
 * 32 bits yields a Failed reading in its place.
 */
#include "FeatureMapping.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillmon {
namespace {

// Subfeatures are readable unless a row says otherwise; an unreadable one stands for an input that
// exists but does not read.
RawSubfeature Sub(SubfeatureRole role, double value, bool readable = true) {
  return {role, value, readable};
}

RawFeature Feature(RawFeatureType type, std::string feature, std::string label,
                   std::vector<RawSubfeature> subs) {
  // Every feature belongs to the same chip, which Reading below prefixes to the expected key.
  return RawFeature{"nct6798-isa-0290", std::move(feature), std::move(label), type,
                    std::move(subs)};
}

// One row: a label for the trace, the feature, and what MapFeature should return, std::nullopt
// when the feature yields no sensor.
struct MappingCase {
  const char* what;
  RawFeature feature;
  std::optional<SensorReading> expected;
};

SensorReading Reading(SensorKind kind, std::string key, std::string name, std::int32_t value,
                      bool warning, SensorLimits limits = {}) {
  // A missing bound shows as 0 in the expected limits, as in {300, 0} for a fan with only a
  // minimum or {0, 800} for a temperature with only a maximum.
  return SensorReading{kind, "nct6798-isa-0290/" + key, std::move(name), value, warning, limits};
}

// An input that is there but does not read: the sensor keeps its place, failed.
SensorReading Failed(SensorKind kind, std::string key, std::string name) {
  // The value is 0 and there is no warning here; only the status marks the failure.
  SensorReading reading = Reading(kind, std::move(key), std::move(name), 0, false);
  reading.status = ReadingStatus::Failed;
  return reading;
}

TEST(FeatureMapping, TurnsFeaturesIntoReadings) {
  // Worked numbers: 41.26 °C gives 413 and -5.04 gives -50, so values are rounded, not truncated.
  // 1.2245 V gives 1225 mV. 3e7 V would be 3e10 mV, past the 32-bit range, hence Failed. 85
  // against a critical of 84.85 warns, though the critical value is not kept in the limits. The
  // long label is 32 bytes and 31 would end inside its last character, so 30 remain.
  const std::vector<MappingCase> cases = {
      {"temperature in tenths, label as name",
       Feature(RawFeatureType::Temperature, "temp1", "CPU", {Sub(SubfeatureRole::Input, 41.26)}),
       Reading(SensorKind::Temperature, "temp1", "CPU", 413, false)},
      {"negative temperature",
       Feature(RawFeatureType::Temperature, "temp2", "Outside",
               {Sub(SubfeatureRole::Input, -5.04)}),
       Reading(SensorKind::Temperature, "temp2", "Outside", -50, false)},
      {"voltage in millivolts with limits",
       Feature(RawFeatureType::Voltage, "in0", "Vcore",
               {Sub(SubfeatureRole::Input, 1.2245), Sub(SubfeatureRole::Minimum, 0.8),
                Sub(SubfeatureRole::Maximum, 1.55)}),
       Reading(SensorKind::Voltage, "in0", "Vcore", 1225, false, {800, 1550})},
      {"fan in rpm",
       Feature(RawFeatureType::Fan, "fan2", "Chassis Fan 1",
               {Sub(SubfeatureRole::Input, 987), Sub(SubfeatureRole::Minimum, 300)}),
       Reading(SensorKind::Fan, "fan2", "Chassis Fan 1", 987, false, {300, 0})},
      {"raised alarm is a warning",
       Feature(RawFeatureType::Fan, "fan1", "CPU Fan",
               {Sub(SubfeatureRole::Input, 0), Sub(SubfeatureRole::Alarm, 1)}),
       Reading(SensorKind::Fan, "fan1", "CPU Fan", 0, true)},
      {"quiet alarm is no warning",
       Feature(RawFeatureType::Temperature, "temp1", "CPU",
               {Sub(SubfeatureRole::Input, 40), Sub(SubfeatureRole::Alarm, 0)}),
       Reading(SensorKind::Temperature, "temp1", "CPU", 400, false)},
      {"sensor fault is a warning",
       Feature(RawFeatureType::Temperature, "temp3", "AUX",
               {Sub(SubfeatureRole::Input, 127), Sub(SubfeatureRole::Fault, 1)}),
       Reading(SensorKind::Temperature, "temp3", "AUX", 1270, true)},
      {"alarm that cannot be read is no warning",
       Feature(RawFeatureType::Temperature, "temp1", "CPU",
               {Sub(SubfeatureRole::Input, 40), Sub(SubfeatureRole::Alarm, 1, false)}),
       Reading(SensorKind::Temperature, "temp1", "CPU", 400, false)},
      {"no label: the feature's name",
       Feature(RawFeatureType::Voltage, "in3", "", {Sub(SubfeatureRole::Input, 3.3)}),
       Reading(SensorKind::Voltage, "in3", "in3", 3300, false)},
      {"long label cut at a character boundary",
       Feature(RawFeatureType::Temperature, "temp1", "Temperature of the chipset \xC3\xA9t\xC3\xA9",
               {Sub(SubfeatureRole::Input, 30)}),
       Reading(SensorKind::Temperature, "temp1", "Temperature of the chipset \xC3\xA9t", 300,
               false)},
      {"no input",
       Feature(RawFeatureType::Temperature, "temp1", "CPU", {Sub(SubfeatureRole::Maximum, 80)}),
       std::nullopt},
      {"input cannot be read",
       Feature(RawFeatureType::Fan, "fan1", "CPU Fan", {Sub(SubfeatureRole::Input, 900, false)}),
       Failed(SensorKind::Fan, "fan1", "CPU Fan")},
      {"input not a number",
       Feature(RawFeatureType::Fan, "fan1", "CPU Fan", {Sub(SubfeatureRole::Input, NAN)}),
       Failed(SensorKind::Fan, "fan1", "CPU Fan")},
      {"input beyond 32 bits",
       Feature(RawFeatureType::Voltage, "in1", "x", {Sub(SubfeatureRole::Input, 3e7)}),
       Failed(SensorKind::Voltage, "in1", "x")},
      {"127 degrees over an 80 degree maximum, no alarm raised",
       Feature(RawFeatureType::Temperature, "temp1", "SYSTIN",
               {Sub(SubfeatureRole::Input, 127), Sub(SubfeatureRole::Maximum, 80),
                Sub(SubfeatureRole::Alarm, 0)}),
       Reading(SensorKind::Temperature, "temp1", "SYSTIN", 1270, true, {0, 800})},
      {"over the critical limit",
       Feature(RawFeatureType::Temperature, "temp1", "Composite",
               {Sub(SubfeatureRole::Input, 85), Sub(SubfeatureRole::Critical, 84.85)}),
       Reading(SensorKind::Temperature, "temp1", "Composite", 850, true)},
      {"a voltage under its minimum",
       Feature(RawFeatureType::Voltage, "in2", "in2",
               {Sub(SubfeatureRole::Input, 1.1), Sub(SubfeatureRole::Minimum, 1.15)}),
       Reading(SensorKind::Voltage, "in2", "in2", 1100, true, {1150, 0})},
      {"a limit that does not read is no limit",
       Feature(RawFeatureType::Fan, "fan3", "fan3",
               {Sub(SubfeatureRole::Input, 150), Sub(SubfeatureRole::Minimum, 200, false)}),
       Reading(SensorKind::Fan, "fan3", "fan3", 150, false)},
      {"negative voltage",
       Feature(RawFeatureType::Voltage, "in7", "-12V", {Sub(SubfeatureRole::Input, -12.1)}),
       std::nullopt},
      {"other feature types",
       Feature(RawFeatureType::Other, "power1", "PPT", {Sub(SubfeatureRole::Input, 45)}),
       std::nullopt},
  };
  // Each row runs under its own trace, so a failing comparison names its case.
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Comparing whole optionals checks presence and every mapped field in one step.
    EXPECT_EQ(MapFeature(c.feature), c.expected);
  }
}

}  // namespace
}  // namespace quillmon
