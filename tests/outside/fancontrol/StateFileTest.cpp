#include "outside/fancontrol/engine/StateFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fancontrol {
namespace {

ServiceState ChangedState() {
  ServiceState state = DefaultState();
  // The quote and newline in this name make the round trip cover how display names are quoted.
  state.controls[0].displayName = "Top \"fan\"\n";
  state.controls[2].userCurve = {{10, 0}, {30, 60}, {50, 120}, {70, 255}};
  state.controls[2].weights = {40, 0, 60};
  state.controls[2].activeProfile = 4;
  state.controls[2].ecMode = 1;
  state.controls[2].ecFanStop = true;
  return state;
}

TEST(StateFileTest, FormattedStateReadsBackUnchanged) {
  ServiceState state = ChangedState();
  auto parsed = ParseState(FormatState(state));
  ASSERT_TRUE(parsed) << parsed.Error();
  EXPECT_EQ(parsed.Value(), state);
}

TEST(StateFileTest, MalformedFilesAreRefusedWithTheLine) {
  const std::string good = FormatState(ChangedState());
  const std::string head = "fancontrol-state 1\n";
  struct Case {
    std::string text;
    const char* fault;
  };
  const Case cases[] = {
      {"", "cut short"},
      {good.substr(0, good.size() / 2), "cut short"},
      {good.substr(0, good.size() - 4), "cut short"},
      {"\x7f"
       "ELF\x02\x01 garbage",
       "line 1:"},
      {"settings\n", "line 1: not a fan control state file"},
      {"fancontrol-state 2\nend\n", "line 1: unknown version"},
      {head + "control 9 display \"x\" profile 0 ecmode 0 fanstop 0\nend\n",
       "line 2: control index"},
      {head + "control 0 display \"x\" profile 5 ecmode 0 fanstop 0\nend\n",
       "line 2: profile must be"},
      {head + "control 0 display x profile 1 ecmode 0 fanstop 0\nend\n",
       "line 2: display name must be"},
      {head + "control 0 display \"x\" profile 1 ecmode 0 fanstop 0 extra\nend\n",
       "line 2: unexpected words"},
      {head + "curve 0 10 20 30 40\nend\n", "line 2: a curve needs 3 or 4"},
      {head + "curve 0 10 20 30 40 50 300\nend\n", "line 2: duty must be"},
      {head + "weights 0 100 0\nend\n", "line 2: weights need"},
      {head + "weights 0 100 0 0 0 0 0 0 0 0 0 0 101\nend\n", "line 2: weight must be"},
      {head + "speed 0\nend\n", "line 2: unknown line"},
      {head + "end\ncurve 0 10 20 30 40 50 60\n", "line 3: text after"},
      {head + "control 0 display \"unterminated\nend\n", "line 2:"},
  };
  for (const Case& c : cases) {
    auto parsed = ParseState(c.text);
    // ASSERT stops at the first text that is accepted and prints it.
    ASSERT_FALSE(parsed) << c.text;
    EXPECT_NE(parsed.Error().find(c.fault), std::string::npos) << parsed.Error();
  }
}

// One bad value costs its own line only: every other fan keeps its settings.
TEST(StateFileTest, ABadLineIsSkippedAndNamedAndTheRestIsKept) {
  const std::string text =
      "fancontrol-state 1\n"
      "control 0 display \"Pump\" profile 4 ecmode 1 fanstop 0\n"
      "curve 0 10 20 40 80 70 200\n"
      "curve 1 10 20 40 256 70 200\n"
      "weights 1 100 0 0 0 0 0 0 0 0 0 0 101\n"
      "control 2 display \"Top\" profile 4 ecmode 0 fanstop 1\n"
      "speed 3\n"
      "end\n"
      "trailing\n";
  auto reading = ReadState(text);
  ASSERT_TRUE(reading) << reading.Error();
  const ServiceState& state = reading.Value().state;
  EXPECT_EQ(state.controls[0].displayName, "Pump");
  EXPECT_EQ(state.controls[0].userCurve, (FanCurve{{10, 20}, {40, 80}, {70, 200}}));
  EXPECT_EQ(state.controls[1].userCurve, DefaultState().controls[1].userCurve);
  EXPECT_EQ(state.controls[1].weights, DefaultState().controls[1].weights);
  EXPECT_EQ(state.controls[2].displayName, "Top");
  EXPECT_TRUE(state.controls[2].ecFanStop);
  EXPECT_EQ(
      reading.Value().skipped,
      (std::vector<std::string>{"line 4: duty must be a number from 0 to 255",
                                "line 5: weight must be a number from 0 to 100",
                                "line 7: unknown line \"speed\"", "line 9: text after \"end\""}));
  // The same text that ReadState accepts with skips is still rejected by ParseState.
  EXPECT_FALSE(ParseState(text)) << "the strict reading still refuses it";
}

TEST(StateFileTest, AnUnsortedCurveIsSortedWithANote) {
  // The points (100, 255), (0, 0) and (50, 128) come back sorted by temperature. This gives one
  // note, with no skipped line.
  auto reading = ReadState("fancontrol-state 1\ncurve 2 100 255 0 0 50 128\nend\n");
  ASSERT_TRUE(reading) << reading.Error();
  EXPECT_EQ(reading.Value().state.controls[2].userCurve, (FanCurve{{0, 0}, {50, 128}, {100, 255}}));
  ASSERT_EQ(reading.Value().notes.size(), 1u);
  EXPECT_NE(reading.Value().notes[0].find("line 2: the curve of control 2 was not in order"),
            std::string::npos)
      << reading.Value().notes[0];
  EXPECT_TRUE(reading.Value().skipped.empty());
}

}  // namespace
}  // namespace fancontrol
