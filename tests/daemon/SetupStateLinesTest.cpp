// The fan setup's lines in the daemon's state file: what is written reads back, and each damaged
// line is skipped with its reason while the rest of the file is kept.
#include "DaemonState.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

TEST(SetupStateLinesTest, ReadsWhatItWritesBesideTheSettings) {
  DaemonState state;
  state.controls["nct6798-isa-0290/pwm2"].displayName = "Front";
  state.pairings["nct6798-isa-0290/pwm2"] = {true, {"nct6798-isa-0290/fan3"}};
  // The second tach identity holds quotes and a space, so it only reads back equal if formatting
  // escapes them and parsing undoes the escape.
  state.pairings["nct6798-isa-0290/pwm5"] = {true, {"nct6798-isa-0290/fan5", "a \"b\"/fan1"}};
  // A pairing that is not connected and has no tachs is written as the bare not-connected line
  // checked below.
  state.pairings["nct6798-isa-0290/pwm4"] = {false, {}};
  // The fields are stop duty, start duty, top rpm and a table of percent-to-rpm points, in the
  // order the formatted line shows.
  state.calibrations["nct6798-isa-0290/pwm2"] = {
      18, 30, 1200, {{0, 0}, {10, 0}, {20, 250}, {50, 600}, {100, 1200}}};
  state.calibrations["nct6798-isa-0290/pwm5"] = {0, 0, 2800, {{0, 1400}, {100, 2800}}};
  const std::string text = FormatDaemonState(state);
  EXPECT_NE(text.find("fan \"nct6798-isa-0290/pwm4\" not-connected\n"), std::string::npos);
  EXPECT_NE(text.find("calibration \"nct6798-isa-0290/pwm2\" stop 18 start 30 top 1200 table "
                      "0:0 10:0 20:250 50:600 100:1200\n"),
            std::string::npos)
      << text;
  auto again = ParseDaemonState(text);
  ASSERT_TRUE(again) << again.Error();
  EXPECT_TRUE(again.Value().skipped.empty());
  // This needs operator== on DaemonState to compare every map, including the controls entry set
  // beside the setup lines.
  EXPECT_EQ(again.Value().state, state);
}

TEST(SetupStateLinesTest, SkipsEachDamagedLineWithItsReason) {
  const std::string good = "fan \"a/pwm1\" connected tach \"a/fan2\"\n";
  const std::vector<std::pair<std::string, std::string>> damaged = {
      {"fan \"a/pwm2\" connected", "a connected fan needs at least one tach"},
      {"fan \"a/pwm2\" not-connected tach \"a/fan1\"", "a fan that is not connected has no tach"},
      {"fan \"a/pwm2\" maybe", "expected: fan \"identity\" connected"},
      {"fan \"a/pwm2\" connected tach", "expected: fan \"identity\" connected"},
      {"fan a/pwm2 connected tach \"a/fan1\"", "expected: fan \"identity\" connected"},
      {"calibration \"a/pwm1\" stop 30 start 20 top 900 table 0:0",
       "the start duty lies below the stop duty"},
      {"calibration \"a/pwm1\" stop 20 start 30 top 900 table 50:400 40:300",
       "the table's duties must rise"},
      {"calibration \"a/pwm1\" stop 20 start 130 top 900 table 0:0",
       "stop and start must be 0 to 100 percent"},
      {"calibration \"a/pwm1\" stop 20 start 30 top 900 table 50-400",
       "a table point must be PERCENT:RPM"},
      {"calibration \"a/pwm1\" stop 20 start 30 top 900 table", "expected: calibration"},
      {"calibration \"a/pwm1\" stop 20 start 30 top 200000 table 0:0",
       "stop and start must be 0 to 100 percent, top 0 to 100000 rpm"},
  };
  for (const auto& [line, reason] : damaged) {
    // The parse as a whole must succeed even with a damaged line, so a bad setup line costs only
    // itself and not the file.
    auto parsed = ParseDaemonState("kelvaned-state 1\n" + good + line + "\nend\n");
    ASSERT_TRUE(parsed) << line;
    ASSERT_EQ(parsed.Value().skipped.size(), 1u) << line;
    // The reason is matched as a substring after its line prefix, so the message may carry more
    // text after it.
    EXPECT_NE(parsed.Value().skipped[0].find("line 3: " + reason), std::string::npos)
        << parsed.Value().skipped[0];
    EXPECT_EQ(parsed.Value().state.pairings.at("a/pwm1").tachs, std::vector<std::string>{"a/fan2"})
        << line;
    // No calibration is ever partly kept: a calibration line that fails any check adds nothing.
    EXPECT_TRUE(parsed.Value().state.calibrations.empty()) << line;
  }
}

}  // namespace
}  // namespace kelvaned
