// The fans behind the outputs: thresholds with their hysteresis, wiring, lag, pumps, slow tachs,
// the firmware's modes and the seeded noise, each driven by a test clock.
#include "FanPhysics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

constexpr int kManual = 1;

// The lowest duty at or above `percent`.
int DutyOf(double percent) { return static_cast<int>(std::ceil(percent * 255 / 100 - 1e-9)); }

// Two outputs: fan 0 on output 0 (starts at 35 %, stops below 23 %, 2000 rpm at full).
FanPhysics OneFan(FanTraits fan = FanTraits::Fan(0, 35, 23, 2000)) {
  return FanPhysics({{0, kManual, {}}, {0, kManual, {}}}, {fan});
}

// Steps the clock in 100 ms ticks, as the runner does.
class Clock {
 public:
  explicit Clock(FanPhysics& physics) : physics_(physics) { physics_.Step(now_); }
  void Run(milliseconds span) {
    for (const milliseconds end = now_ + span; now_ < end;) {
      now_ += milliseconds(100);
      physics_.Step(now_);
    }
  }

 private:
  FanPhysics& physics_;
  milliseconds now_{1000};
};

TEST(FanPhysicsTest, AStandingFanStartsAtItsStartDutyAndATurningOneStopsOnlyBelowItsStopDuty) {
  // Each row: the duty held for 6 s, then whether the fan turns (at its speed for that duty).
  struct Row {
    double percent;
    bool turning;
  };
  const Row walk[] = {
      {30, false},  // between stop and start, from standstill: stays standing
      {34, false},  // just under the start duty
      {35, true},   // at the start duty: starts
      {25, true},   // back down between the two: keeps turning
      {23, true},   // at the stop duty: still turning
      {22, false},  // under it: stops, and the tach reads 0 once it stands
      {30, false},  // between the two again, from standstill: stays standing
      {100, true},  // full duty: top speed
  };
  FanPhysics physics = OneFan();
  Clock clock(physics);
  for (const Row& row : walk) {
    const int duty = DutyOf(row.percent);
    physics.WriteDuty(0, duty);
    clock.Run(milliseconds(6000));
    EXPECT_EQ(physics.Turning(0), row.turning) << row.percent << " %";
    const double rpm = row.turning ? 2000.0 * duty / 255 : 0;
    EXPECT_NEAR(physics.Tach(0), rpm, rpm * 0.01 + 1) << row.percent << " %";
  }
}

TEST(FanPhysicsTest, AnOutputMovesTheFanWiredToItAndAnEmptyHeaderReadsZero) {
  // A crossed pair (output 0 drives header 1, output 1 drives header 0) and an empty header.
  FanPhysics physics(
      {{0, kManual, {}}, {0, kManual, {}}, {255, kManual, {}}},
      {FanTraits::Fan(1, 30, 20, 1500), FanTraits::Fan(0, 30, 20, 1800), FanTraits::Empty()});
  Clock clock(physics);
  physics.WriteDuty(0, 255);
  clock.Run(milliseconds(6000));
  EXPECT_EQ(physics.Tach(0), 0);
  EXPECT_NEAR(physics.Tach(1), 1800, 20);
  EXPECT_EQ(physics.Tach(2), 0) << "nothing is plugged into header 2, its output at full";

  physics.WriteDuty(0, 0);
  physics.WriteDuty(1, 255);
  clock.Run(milliseconds(6000));
  EXPECT_NEAR(physics.Tach(0), 1500, 20);
  EXPECT_EQ(physics.Tach(1), 0);
}

TEST(FanPhysicsTest, TheSpeedFollowsTheDutyWithALagAndSettlesWithinFiveSeconds) {
  FanPhysics physics = OneFan();
  physics.WriteDuty(0, DutyOf(50));
  physics.Settle();
  ASSERT_NEAR(physics.Tach(0), 1004, 1);
  Clock clock(physics);
  physics.WriteDuty(0, 255);
  clock.Run(milliseconds(200));
  EXPECT_LT(physics.Tach(0), 1300) << "not at once";
  clock.Run(milliseconds(800));
  // One time constant: about 63 % of the way from 1004 to 2000 rpm.
  EXPECT_NEAR(physics.Tach(0), 1634, 15);
  clock.Run(milliseconds(4000));
  EXPECT_NEAR(physics.Tach(0), 2000, 15);
}

TEST(FanPhysicsTest, APumpNeverStopsAndAStalledFanReadsZero) {
  FanPhysics physics({{0, kManual, {}}},
                     {FanTraits::Pump(0, 900, 3000), FanTraits::Fan(0, 30, 20, 1500)});
  Clock clock(physics);
  clock.Run(milliseconds(8000));
  EXPECT_NEAR(physics.Tach(0), 900, 5) << "the pump at duty 0";
  EXPECT_EQ(physics.Tach(1), 0);

  physics.WriteDuty(0, 255);
  clock.Run(milliseconds(8000));
  EXPECT_NEAR(physics.Tach(0), 3000, 5);
  physics.SetStalled(1, true);
  clock.Run(milliseconds(100));
  EXPECT_EQ(physics.Tach(1), 0);
  EXPECT_NEAR(physics.Tach(0), 3000, 5) << "the other fan on the output turns on";
}

TEST(FanPhysicsTest, TheModesGiveFullSpeedTheWrittenDutyOrTheFirmwaresDuty) {
  FirmwareCurve board;  // 60 at 40 °C and below, +5 a degree
  FirmwareCurve gpu{50, 80, 4, 55.0};
  FanPhysics physics({{100, 2, board}, {100, 2, gpu}}, {});
  struct Row {
    int mode;
    double celsius;
    int boardDuty;
    int gpuDuty;
  };
  const Row rows[] = {
      {0, 30, 255, 255},  // full speed whatever the temperature
      {1, 90, 100, 100},  // manual: the written duty
      {2, 30, 60, 0},     // automatic, cool: the GPU idles at zero rpm
      {2, 50, 110, 0},    // the GPU still under its idle limit
      {2, 60, 160, 120},  // warm: both climb
      {5, 99, 255, 255},  // any automatic mode, capped at full
  };
  for (const Row& row : rows) {
    for (std::size_t output = 0; output < 2; ++output) {
      physics.WriteMode(output, row.mode);
      physics.SetTemperature(output, row.celsius);
    }
    EXPECT_EQ(physics.AppliedDuty(0), row.boardDuty) << row.mode << " at " << row.celsius;
    EXPECT_EQ(physics.AppliedDuty(1), row.gpuDuty) << row.mode << " at " << row.celsius;
    EXPECT_EQ(physics.Duty(0), 100) << "the firmware's duty does not overwrite pwmN";
  }
}

TEST(FanPhysicsTest, AGpuInZeroRpmIdleStandsWhileCoolAndSpinsUpWhenWarm) {
  FanPhysics physics({{0, 2, {50, 80, 4, 55.0}}}, {FanTraits::Fan(0, 25, 15, 3300)});
  physics.SetTemperature(0, 45);
  physics.Settle();
  EXPECT_EQ(physics.Tach(0), 0);
  Clock clock(physics);
  physics.SetTemperature(0, 70);
  clock.Run(milliseconds(6000));
  EXPECT_NEAR(physics.Tach(0), 3300 * 160 / 255.0, 20);
}

TEST(FanPhysicsTest, ASlowTachHoldsItsReadingUntilItsNextUpdate) {
  FanTraits fan = FanTraits::Fan(0, 30, 20, 2000);
  fan.tachPeriod = milliseconds(1000);
  FanPhysics physics = OneFan(fan);
  physics.Step(milliseconds(0));
  physics.WriteDuty(0, 255);
  physics.Step(milliseconds(900));
  EXPECT_EQ(physics.Tach(0), 0) << "no new reading before a second";
  EXPECT_GT(physics.Rpm(0), 1000);
  // A long step still reads at the tach's own moments: the reading is the speed at 2 s.
  physics.Step(milliseconds(2500));
  EXPECT_NEAR(physics.Tach(0), 2000 * (1 - std::exp(-2.0)), 2);
}

TEST(FanPhysicsTest, ACurveShapesTheSpeedBetweenItsPoints) {
  FanTraits fan = FanTraits::Fan(0, 30, 20, 2000);
  fan.curve = {{20, 600}, {60, 1500}};
  FanPhysics physics = OneFan(fan);
  EXPECT_NEAR(physics.SettledRpm(0, DutyOf(20)), 600, 1e-6);
  EXPECT_NEAR(physics.SettledRpm(0, DutyOf(40)), 1050, 3);
  EXPECT_NEAR(physics.SettledRpm(0, DutyOf(80)), 1750, 3);
  EXPECT_DOUBLE_EQ(physics.SettledRpm(0, 255), 2000);
}

TEST(FanPhysicsTest, TheNoiseStaysWithinOnePercentAndIsTheSameForTheSameSeed) {
  const auto readings = [](std::uint32_t seed) {
    FanPhysics physics({{255, kManual, {}}}, {FanTraits::Fan(0, 30, 20, 2000)}, seed);
    physics.Settle();
    std::vector<int> tachs;
    for (int tick = 1; tick <= 50; ++tick) {
      physics.Step(milliseconds(100 * tick));
      tachs.push_back(physics.Tach(0));
    }
    return tachs;
  };
  const std::vector<int> first = readings(7);
  EXPECT_EQ(first, readings(7));
  EXPECT_NE(first, readings(8));
  int lowest = 2000, highest = 2000;
  for (int tach : first) {
    lowest = std::min(lowest, tach);
    highest = std::max(highest, tach);
  }
  EXPECT_GE(lowest, 1980);
  EXPECT_LE(highest, 2020);
  EXPECT_GT(highest - lowest, 5) << "the readings wobble";
}

}  // namespace
}  // namespace kelvaned
