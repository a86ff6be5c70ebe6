// The control loop's decisions tick by tick on a test clock.
#include "CurveFollower.h"
#include "DaemonOptions.h"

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

TickInput At(std::optional<double> temperature, std::optional<int> rpm, milliseconds now,
             milliseconds tick = milliseconds(1000)) {
  TickInput input;
  input.sourceTemperature = temperature;
  input.rpm = rpm;
  input.now = now;
  input.tickLength = tick;
  return input;
}

void Walk(ControlTuning tuning, const std::vector<Step>& steps) {
  CurveFollower loop(tuning);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    TickOutcome outcome =
        loop.Tick(At(steps[i].temperature, steps[i].rpm, milliseconds(1000 * i)), Line);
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

TEST(CurveFollowerTest, FollowsTheCurveUpAtOnceAndDownOnlyPastTheHysteresis) {
  Walk(NoRamp(), {
                     {55.0, 900, 127},
                     {60.0, 900, 153},  // up: follows at once
                     {58.5, 900, 153},  // down by 1.5: within the 2 degree hysteresis
                     {58.0, 900, 142},  // down by 2: follows
                     {57.0, 900, 142},  // down by 1 from the followed 58
                 });
}

TEST(CurveFollowerTest, RampLimitsEachTickBothWays) {
  ControlTuning tuning;  // 10 % per second: 26 steps a tick of 1 s
  Walk(tuning, {
                   {40.0, 900, 51},
                   {80.0, 900, 77},
                   {80.0, 900, 103},
                   {40.0, 900, 77},
               });
}

TEST(CurveFollowerTest, AFanLeavingZeroGetsTheStartDutyForTwoSeconds) {
  ControlTuning tuning = NoRamp();
  tuning.startDuty = 200;
  Walk(tuning, {
                   {20.0, 0, 0},
                   {40.0, 0, 200, true},    // kick starts
                   {40.0, 600, 200, true},  // 1 s into the kick
                   {40.0, 600, 51},         // 2 s: the curve again
               });
}

TEST(CurveFollowerTest, AStopOnTheCurveGoesToZeroOnceTheRampReachesTheMinimalDuty) {
  ControlTuning tuning;
  tuning.minimalDuty = 60;
  Walk(tuning, {
                   {45.0, 900, 76}, {20.0, 900, 0},  // 76 - 26 = 50, under the minimal 60: stop
               });
}

TEST(CurveFollowerTest, ZeroRpmKicksThenReportsStalledAtFullUntilTheFanTurns) {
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

TEST(CurveFollowerTest, ZeroRpmAtOrBelowTheStopDutyIsNoStall) {
  ControlTuning tuning = NoRamp();
  tuning.stopDuty = 60;
  Walk(tuning, {{35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}, {35.0, 0, 25}});
}

TEST(CurveFollowerTest, ALostSourceHoldsForTwoTicksThenGoesFullUntilItReadsAgain) {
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

TEST(CurveFollowerTest, RisingIsNeverSlowerThanTenPercentASecondWhileFallingKeepsTheSlowRamp) {
  ControlTuning tuning;
  tuning.rampPerSecond = 0.255;  // 0.1 % a second: 255 s to full
  Walk(tuning, {
                   {40.0, 900, 51},
                   {80.0, 900, 77},  // up by the floor's 26 a second
                   {80.0, 900, 103},
                   {40.0, 900, 102},  // down by the configured ramp
                   {40.0, 900, 101},
               });
}

// The lost-source and stall times are seconds: at any tick length the failsafe comes after the
// same time, in whole ticks.
TEST(CurveFollowerTest, FailsafesComeAfterTheirSecondsWhateverTheTick) {
  for (const milliseconds tick : {milliseconds(50), milliseconds(1000), milliseconds(5000)}) {
    const long ticksToFailsafe = (3000 + tick.count() - 1) / tick.count();
    CurveFollower lost(NoRamp());
    CurveFollower stalling(NoRamp());
    lost.Tick(At(50.0, 900, milliseconds(0), tick), Line);
    stalling.Tick(At(50.0, 900, milliseconds(0), tick), Line);
    long lostAt = 0;
    long kickAt = 0;
    for (long i = 1; i <= 200 && (!lostAt || !kickAt); ++i) {
      const milliseconds now = tick * i;
      if (!lostAt && lost.Tick(At(std::nullopt, 900, now, tick), Line).lostSource) lostAt = i;
      if (!kickAt && stalling.Tick(At(50.0, 0, now, tick), Line).kicking) kickAt = i;
    }
    EXPECT_EQ(lostAt, ticksToFailsafe) << tick.count() << " ms";
    EXPECT_EQ(kickAt, ticksToFailsafe) << tick.count() << " ms";
  }
}

// A source over its critical limit overrides a stopped fan's curve at once, without ramp or kick,
// and lets go only 5 degrees below the limit; a source that stops reading keeps it.
TEST(CurveFollowerTest, ASourceOverItsLimitHoldsFullDutyUntilFiveDegreesBelowIt) {
  struct CriticalStep {
    std::optional<double> excess;
    int duty;
    bool critical;
  };
  const std::vector<CriticalStep> steps = {
      {-10.0, 0, false},  {0.0, 0, false},           {0.5, 255, true},
      {-3.0, 255, true},  {std::nullopt, 255, true}, {-4.9, 255, true},
      {-5.0, 229, false}, {-5.0, 203, false},        {1.0, 255, true},
  };
  CurveFollower loop(ControlTuning{});  // the default ramp of 26 a second
  for (std::size_t i = 0; i < steps.size(); ++i) {
    TickInput input = At(20.0, 900, milliseconds(1000 * i));
    input.criticalExcess = steps[i].excess;
    const TickOutcome outcome = loop.Tick(input, Line);  // 20 degrees: fan stop
    EXPECT_EQ(outcome.duty, steps[i].duty) << "tick " << i;
    EXPECT_EQ(outcome.critical, steps[i].critical) << "tick " << i;
    EXPECT_FALSE(outcome.kicking) << "tick " << i;
  }
}

TEST(CurveFollowerTest, NoReadingYetIsFullDuty) {
  Walk(NoRamp(), {{std::nullopt, std::nullopt, 255}, {50.0, std::nullopt, 102}});
}

// The failsafe times read as seconds, in [daemon] and per control; a tick that would leave fans
// unwatched for long, or a time out of range, is named and changes nothing.
TEST(CurveFollowerTest, FailsafeSecondsAndTheTickAreReadWithinSaneRanges) {
  DaemonOptions options;
  EXPECT_TRUE(ReadConfiguration("[daemon]\ntick-ms = 5000\nlost-seconds = 0.15\n"
                                "[control chip/pwm2]\nstall-seconds = 10\n",
                                options)
                  .empty());
  EXPECT_EQ(options.tick, milliseconds(5000));
  EXPECT_EQ(options.TuningFor("chip/pwm1").lostAfter, milliseconds(150));
  EXPECT_EQ(options.TuningFor("chip/pwm1").stallAfter, milliseconds(3000));
  EXPECT_EQ(options.TuningFor("chip/pwm2").lostAfter, milliseconds(150));
  EXPECT_EQ(options.TuningFor("chip/pwm2").stallAfter, milliseconds(10000));

  for (const char* bad : {"tick-ms = 60000", "tick-ms = 5001", "lost-seconds = 0",
                          "lost-seconds = 31", "stall-seconds = soon", "stall-seconds = inf"}) {
    DaemonOptions fresh;
    const std::vector<std::string> faults =
        ReadConfiguration(std::string("[daemon]\n") + bad + "\n", fresh);
    ASSERT_EQ(faults.size(), 1u) << bad;
    EXPECT_NE(faults[0].find(std::string(bad).substr(0, std::string(bad).find(' '))),
              std::string::npos)
        << faults[0];
    EXPECT_EQ(fresh.tick, milliseconds(1000)) << bad;
    EXPECT_EQ(fresh.tuning.lostAfter, milliseconds(3000)) << bad;
    EXPECT_EQ(fresh.tuning.stallAfter, milliseconds(3000)) << bad;
  }
}

}  // namespace
}  // namespace kelvaned
