// The control loop's decisions tick by tick on a test clock.
#include "ControlLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

// A straight line: 30 degrees 0, 80 degrees 255; 0 below 30 (fan stop).
int Line(int temperature) {
  if (temperature < 30) return 0;
  return std::min(255, (temperature - 30) * 255 / 50);
}

struct Step {
  std::optional<double> temperature;
  std::optional<int> rpm;
  int duty;
  bool kicking = false;
  bool stalled = false;
  bool lost = false;
};

void Walk(ControlTuning tuning, const std::vector<Step>& steps) {
  ControlLoop loop(tuning);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    TickInput input{steps[i].temperature, steps[i].rpm, milliseconds(1000 * i), milliseconds(1000)};
    TickOutcome outcome = loop.Tick(input, Line);
    TickOutcome expected{steps[i].duty, steps[i].kicking, steps[i].stalled, steps[i].lost};
    EXPECT_EQ(outcome, expected) << "tick " << i << ": duty " << outcome.duty << " kicking "
                                 << outcome.kicking << " stalled " << outcome.stalled << " lost "
                                 << outcome.lostSource;
  }
}

ControlTuning NoRamp() {
  ControlTuning tuning;
  tuning.rampPerSecond = 255;
  return tuning;
}

TEST(ControlLoopTest, FollowsTheCurveUpAtOnceAndDownOnlyPastTheHysteresis) {
  Walk(NoRamp(), {
                     {55.0, 900, 127},
                     {60.0, 900, 153},  // up: follows at once
                     {58.5, 900, 153},  // down by 1.5: within the 2 degree hysteresis
                     {58.0, 900, 142},  // down by 2: follows
                     {57.0, 900, 142},  // down by 1 from the followed 58
                 });
}

TEST(ControlLoopTest, RampLimitsEachTickBothWays) {
  ControlTuning tuning;  // 10 % per second: 26 steps a tick of 1 s
  Walk(tuning, {
                   {40.0, 900, 51},
                   {80.0, 900, 77},
                   {80.0, 900, 103},
                   {40.0, 900, 77},
               });
}

TEST(ControlLoopTest, AFanLeavingZeroGetsTheStartDutyForTwoSeconds) {
  ControlTuning tuning = NoRamp();
  tuning.startDuty = 200;
  Walk(tuning, {
                   {20.0, 0, 0},
                   {40.0, 0, 200, true},    // kick starts
                   {40.0, 600, 200, true},  // 1 s into the kick
                   {40.0, 600, 51},         // 2 s: the curve again
               });
}

TEST(ControlLoopTest, AStopOnTheCurveGoesToZeroOnceTheRampReachesTheMinimalDuty) {
  ControlTuning tuning;
  tuning.minimalDuty = 60;
  Walk(tuning, {
                   {45.0, 900, 76}, {20.0, 900, 0},  // 76 - 26 = 50, under the minimal 60: stop
               });
}

TEST(ControlLoopTest, ZeroRpmKicksThenReportsStalledAtFullUntilTheFanTurns) {
  ControlTuning tuning = NoRamp();
  Walk(tuning, {
                   {50.0, 900, 102},
                   {50.0, 0, 102},
                   {50.0, 0, 102},
                   {50.0, 0, 255, true},  // third tick at 0 rpm: a start kick
                   {50.0, 0, 255, true},
                   {50.0, 0, 102},  // kick over; counting again
                   {50.0, 0, 102},
                   {50.0, 0, 255, false, true},  // still 0: stalled, full duty
                   {50.0, 0, 255, false, true},
                   {50.0, 500, 102},  // turns again: back to the curve
               });
}

TEST(ControlLoopTest, ZeroRpmAtOrBelowTheStopDutyIsNoStall) {
  ControlTuning tuning = NoRamp();
  tuning.stopDuty = 60;
  Walk(tuning, {{35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}});
}

TEST(ControlLoopTest, ALostSourceHoldsForTwoTicksThenGoesFullUntilItReadsAgain) {
  ControlTuning tuning = NoRamp();
  Walk(tuning, {
                   {50.0, 900, 102},
                   {std::nullopt, 900, 102},
                   {std::nullopt, 900, 102},
                   {std::nullopt, 900, 255, false, false, true},
                   {std::nullopt, 900, 255, false, false, true},
                   {50.0, 900, 102},
               });
}

TEST(ControlLoopTest, NoReadingYetIsFullDuty) {
  Walk(NoRamp(), {{std::nullopt, std::nullopt, 255}, {50.0, std::nullopt, 102}});
}

}  // namespace
}  // namespace kelvaned
