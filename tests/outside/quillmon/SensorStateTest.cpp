/*
 * Checks that SerializeSensorState and ParseSensorState agree with each other. A map of per-sensor
 * overrides, keyed by kind and identity text, must survive a write followed by a read unchanged.
 * Every damaged file must be refused with a message that names the line or the fault. The parse
 * result is tested for truth, then read through Value() or Error().
 */
#include "SensorState.h"

#include <gtest/gtest.h>

namespace quillmon {
namespace {

TEST(SensorState, RoundTripsEveryField) {
  SensorState state;
  // This text holds an escaped quote, a newline and non-ASCII bytes, so the round trip shows that
  // the reader undoes what the writer escapes. The three entries each leave different fields
  // unset, and they include a negative number and an empty text.
  state[{SensorKind::Fan, "sim/fan/1"}] =
      SensorOverrides{false, std::string("Front \"intake\"\n\xC3\xA9"), std::nullopt, 250};
  state[{SensorKind::Temperature, "nct6798-isa-0290/temp1"}] =
      SensorOverrides{std::nullopt, std::nullopt, -200, std::nullopt};
  state[{SensorKind::Voltage, "sim/voltage/0"}] =
      SensorOverrides{true, std::string(""), std::nullopt, std::nullopt};
  auto parsed = ParseSensorState(SerializeSensorState(state));
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value(), state);
  // An empty state still writes the version header and the closing end line, so zero sensors give
  // a two-line file.
  EXPECT_EQ(SerializeSensorState({}), "quillmon-state 1\nend\n");
}

TEST(SensorState, RejectsDamagedFilesNamingTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "line 1: expected 'quillmon-state 1'"},
      {"\x7f\x45LF\x02garbage", "line 1"},
      {"quillmon-state 2\nend\n", "line 1"},
      {"quillmon-state 1\nsensor 3 \"a\" alert 0\n", "ends without 'end'"},
      {"quillmon-state 1\nsensor 3 \"a\" alert 0\nsens", "line 3"},
      {"quillmon-state 1\nsensor 5 \"a\" alert 0\nend\n", "line 2: '5' is not a sensor kind"},
      {"quillmon-state 1\nsensor 3 a alert 0\nend\n",
       "line 2: the sensor key must be a quoted text"},
      {"quillmon-state 1\nsensor 3 \"a\" alert 2\nend\n", "alert must be 0 or 1"},
      {"quillmon-state 1\nsensor 3 \"a\" colour 2\nend\n", "unknown or repeated field 'colour'"},
      {"quillmon-state 1\nsensor 3 \"a\" alert 0 alert 1\nend\n",
       "unknown or repeated field 'alert'"},
      {"quillmon-state 1\nsensor 3 \"a\" setting1 99999999999\nend\n", "not a 32-bit number"},
      {"quillmon-state 1\nsensor 3 \"a\" name \"0123456789012345678901234567890123\"\nend\n",
       "longer than 31 bytes"},
      {"quillmon-state 1\nsensor 3 \"a\" name \"a\\x00b\"\nend\n", "holds a NUL"},
      {"quillmon-state 1\nsensor 3 \"a\" name\nend\n", "has no value"},
      {"quillmon-state 1\nsensor 3 \"a\"\nend\n", "changes nothing"},
      {"quillmon-state 1\nsensor 3 \"a\" alert 0\nsensor 3 \"a\" alert 1\nend\n",
       "line 3: the sensor \"a\" appears twice"},
      {"quillmon-state 1\nend\nsensor 3 \"a\" alert 0\n", "line 3: text after 'end'"},
  };
  for (const auto& [text, message] : cases) {
    auto parsed = ParseSensorState(text);
    ASSERT_FALSE(parsed) << text;
    EXPECT_NE(parsed.Error().find(message), std::string::npos) << text << " -> " << parsed.Error();
  }
}

}  // namespace
}  // namespace quillmon
