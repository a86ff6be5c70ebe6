// The daemon's state file and its configuration file: good and damaged texts.
#include "DaemonOptions.h"
#include "DaemonState.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace kelvaned {
namespace {

// Fills one control with every setting, including a display name with quotes, and leaves a second
// at its defaults. Formatting and then parsing must give an equal state and skip no line, so any
// field the writer leaves out or quotes wrongly shows up as a difference.
TEST(DaemonStateTest, ReadsWhatItWrites) {
  DaemonState state;
  ControlSettings& control = state.controls["nct6798-isa-0290/pwm2"];
  control.displayName = "Front \"intake\"";
  control.activeProfile = 4;
  control.userCurve = {{30, 50}, {50, 120}, {70, 255}};
  control.weights = {{"k10temp-pci-00c3/temp1", 70}, {"nct6798-isa-0290/temp2", 30}};
  control.ecFanStop = true;
  control.owned = true;
  state.controls["amdgpu-pci-0300/pwm1"].displayName = "GPU";
  auto again = ParseDaemonState(FormatDaemonState(state));
  ASSERT_TRUE(again) << again.Error();
  EXPECT_TRUE(again.Value().skipped.empty());
  EXPECT_EQ(again.Value().state, state);
}

// A missing owned field reads as owned, and 0 and 1 read as given. Owned 2 and the unknown field
// taken each get their whole line skipped, which is why pwm4 and pwm5 are absent and two lines are
// reported.
TEST(DaemonStateTest, AControlLineWithoutOwnedIsAnEarlierFilesAndStaysOwned) {
  auto parsed = ParseDaemonState(
      "kelvaned-state 1\n"
      "control \"a/pwm1\" display \"A\" profile 1 ecmode 0 fanstop 0\n"
      "control \"a/pwm2\" display \"B\" profile 2 ecmode 0 fanstop 0 owned 0\n"
      "control \"a/pwm3\" display \"C\" profile 2 ecmode 0 fanstop 0 owned 1\n"
      "control \"a/pwm4\" display \"D\" profile 2 ecmode 0 fanstop 0 owned 2\n"
      "control \"a/pwm5\" display \"E\" profile 2 ecmode 0 fanstop 0 taken 1\n"
      "end\n");
  ASSERT_TRUE(parsed) << parsed.Error();
  const auto& controls = parsed.Value().state.controls;
  EXPECT_TRUE(controls.at("a/pwm1").owned);
  EXPECT_FALSE(controls.at("a/pwm2").owned);
  EXPECT_TRUE(controls.at("a/pwm3").owned);
  EXPECT_EQ(controls.count("a/pwm4") + controls.count("a/pwm5"), 0u);
  EXPECT_EQ(parsed.Value().skipped.size(), 2u);
  // Written again, every control line says it.
  EXPECT_NE(FormatDaemonState(parsed.Value().state)
                .find("control \"a/pwm1\" display \"A\" profile 1 ecmode 0 fanstop 0 owned 1\n"),
            std::string::npos);
}

TEST(DaemonStateTest, SkipsBadLinesByNameAndRefusesACutFile) {
  const std::string text =
      "kelvaned-state 1\n"
      "control \"a/pwm1\" display \"A\" profile 4 ecmode 0 fanstop 1\n"
      "control \"a/pwm2\" display \"B\" profile 9 ecmode 0 fanstop 0\n"
      "curve \"a/pwm1\" 30 50 50 120\n"
      "curve \"a/pwm1\" 30 50 50 120 70 400\n"
      "weight \"a/pwm1\" \"a/temp1\" 101\n"
      "weight \"a/pwm1\" \"a/temp2\" 40\n"
      "bogus\n"
      "end\n";
  auto parsed = ParseDaemonState(text);
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value().skipped.size(), 5u);
  EXPECT_EQ(parsed.Value().skipped[0].rfind("line 3:", 0), 0u) << parsed.Value().skipped[0];
  const ControlSettings& kept = parsed.Value().state.controls.at("a/pwm1");
  EXPECT_EQ(kept.activeProfile, 4u);
  EXPECT_TRUE(kept.ecFanStop);
  EXPECT_EQ(kept.weights, (std::map<std::string, unsigned>{{"a/temp2", 40}}));
  EXPECT_EQ(parsed.Value().state.controls.count("a/pwm2"), 0u);

  // Without the end line the whole parse fails, as it does for another header or an empty text.
  EXPECT_FALSE(
      ParseDaemonState("kelvaned-state 1\ncontrol \"a/pwm1\" display \"A\" profile 4 "
                       "ecmode 0 fanstop 1\n"));
  EXPECT_FALSE(ParseDaemonState("fancontrol-state 1\nend\n"));
  EXPECT_FALSE(ParseDaemonState(""));
}

// Percentages in the file become duties on the 0–255 scale. The daemon-wide ramp 20 gives 20 ×
// 2.55 = 51 per second for pwm1, pwm2's own ramp 5 gives 12.75 and its minimal-duty 20 gives 51.
// Pwm2 still takes the daemon-wide hysteresis 3.
TEST(DaemonOptionsTest, ConfigurationOverDefaultsAndCommandLineOverBoth) {
  DaemonOptions options;
  auto faults = ReadConfiguration(
      "[daemon]\n"
      "backend = sim\n"
      "tick-ms = 500\n"
      "hysteresis = 3\n"
      "ramp = 20\n"
      "leave-alone = chip/pwm7, chip/pwm6\n"
      "[control chip/pwm2]\n"
      "ramp = 5\n"
      "minimal-duty = 20\n",
      options);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(options.backend, "sim");
  EXPECT_EQ(options.tick.count(), 500);
  // leave-alone is split at commas with the spaces trimmed, and it lands in a set, so its order
  // does not matter.
  EXPECT_EQ(options.leaveAlone, (std::set<std::string>{"chip/pwm6", "chip/pwm7"}));
  EXPECT_DOUBLE_EQ(options.TuningFor("chip/pwm1").rampPerSecond, 51);
  EXPECT_DOUBLE_EQ(options.TuningFor("chip/pwm2").rampPerSecond, 12.75);
  EXPECT_DOUBLE_EQ(options.TuningFor("chip/pwm2").hysteresis, 3);
  EXPECT_EQ(options.TuningFor("chip/pwm2").minimalDuty, 51);

  // Read after the configuration, the command line overrides backend and tick-ms. take, named on
  // neither, keeps its default until a later configuration sets it to all.
  ASSERT_TRUE(
      ReadCommandLine({"--backend", "hwmon", "--tick-ms", "50", "--run-dir", "/tmp/r"}, options));
  EXPECT_EQ(options.backend, "hwmon");
  EXPECT_EQ(options.tick.count(), 50);
  EXPECT_EQ(options.runDir, "/tmp/r");
  EXPECT_EQ(options.take, TakeOutputs::WhenAsked);
  ASSERT_TRUE(ReadConfiguration("[daemon]\ntake = all\n", options).empty());
  EXPECT_EQ(options.take, TakeOutputs::All);
}

// There are six faults: the unknown backend, tick-ms 0, a ramp that is not a number, the unknown
// key wobble, take = some and the section fans. Each bad value leaves the default in place.
TEST(DaemonOptionsTest, BadValuesAreNamedAndLeaveTheDefault) {
  DaemonOptions options;
  auto faults = ReadConfiguration(
      "[daemon]\nbackend = gpu\ntick-ms = 0\nramp = fast\nwobble = 1\ntake = some\n[fans]\nx = 1\n",
      options);
  EXPECT_EQ(faults.size(), 6u);
  EXPECT_EQ(options.take, TakeOutputs::WhenAsked);
  EXPECT_EQ(options.backend, "hwmon");
  EXPECT_EQ(options.tick.count(), 1000);

  // Each of these is refused: an unknown backend, --tick-ms with no value or a negative one, and
  // an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {"--backend", "gpu"}, {"--tick-ms"}, {"--tick-ms", "-5"}, {"--frobnicate"}};
  for (const auto& arguments : bad) {
    DaemonOptions fresh;
    EXPECT_FALSE(ReadCommandLine(arguments, fresh)) << arguments[0];
  }
}

// The shipped example configuration must raise no fault and leave a 1000 ms tick and a daemon-wide
// ramp of 25.5 per second.
TEST(DaemonOptionsTest, TheExampleConfigurationReadsCleanly) {
  std::ifstream file(KELVANE_SOURCE_DIR "/daemon/data/kelvaned.conf");
  std::stringstream text;
  text << file.rdbuf();
  ASSERT_FALSE(text.str().empty());
  DaemonOptions options;
  EXPECT_TRUE(ReadConfiguration(text.str(), options).empty());
  EXPECT_EQ(options.tick.count(), 1000);
  EXPECT_DOUBLE_EQ(options.tuning.rampPerSecond, 25.5);
}

}  // namespace
}  // namespace kelvaned
