// The fan setup's steps on fans that behave (FanPhysics), in simulated time: the amd-fans machine
// the end-to-end tests run on (a crossed pair, empty headers, a pump, a GPU fan standing in
// zero-rpm idle behind a tach that reads once a second), a splitter, and a tach that never
// settles.
#include "FanPhysicsRunner.h"
#include "FanSetup.h"
#include "PhysicsRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;
using testing::PhysicsRig;

std::map<std::string, OutputSetupResult> ByOutput(std::vector<OutputSetupResult> results) {
  std::map<std::string, OutputSetupResult> byOutput;
  for (OutputSetupResult& result : results) byOutput[result.output] = std::move(result);
  return byOutput;
}

// The machine of the end-to-end tests, its physics as the fake tree's runner has it.
class AmdFansSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto fixture = kelvane::fixtures::FindFixture("amd-fans");
    ASSERT_TRUE(fixture);
    auto chips = kelvane::fixtures::FansOf(*fixture, std::vector<std::filesystem::path>(5));
    ASSERT_TRUE(chips);
    chips_ = std::move(*chips);
    for (kelvane::fixtures::ChipFans& chip : chips_) chip.physics.Settle();
  }
  FanPhysics& SuperIo() { return chips_[0].physics; }
  FanPhysics& Gpu() { return chips_[1].physics; }

  std::vector<kelvane::fixtures::ChipFans> chips_;
};

// Within a few percent of what the physics was told.
void ExpectCalibrated(const OutputSetupResult& result, const FanTraits& fan,
                      const FanPhysics& physics, std::size_t index) {
  ASSERT_TRUE(result.calibration) << result.output;
  const FanCalibration& calibration = *result.calibration;
  EXPECT_NEAR(calibration.startPercent, fan.startPercent, 3) << result.output;
  EXPECT_NEAR(calibration.stopPercent, fan.stopPercent, 3) << result.output;
  EXPECT_GE(calibration.startPercent, calibration.stopPercent) << result.output;
  EXPECT_NEAR(calibration.topRpm, fan.topRpm, 0.03 * fan.topRpm) << result.output;
  ASSERT_EQ(calibration.table.size(), 11u) << result.output;
  for (const auto& [percent, rpm] : calibration.table) {
    const double truth =
        percent < fan.stopPercent ? 0 : physics.SettledRpm(index, DutyOfPercent(percent));
    EXPECT_NEAR(rpm, truth, 0.04 * fan.topRpm) << result.output << " at " << percent << " %";
  }
}

TEST_F(AmdFansSetup, PairsEveryOutputWithTheTachsThatFollowItAndCalibratesItsFan) {
  // The CPU fan held between its stop and start duties: it turns now and must turn afterwards.
  SuperIo().WriteMode(0, 1);
  SuperIo().WriteDuty(0, DutyOfPercent(25));
  PhysicsRig rig({{"nct", &SuperIo()}, {"gpu", &Gpu()}});
  FanSetup setup(rig.HoldEverything(), rig);
  rig.Run(setup);
  ASSERT_TRUE(setup.Finished());
  ASSERT_FALSE(setup.Failure()) << *setup.Failure();
  auto results = ByOutput(setup.TakeResults());
  ASSERT_EQ(results.size(), 8u);

  const std::map<std::string, std::vector<std::string>> fans = {
      {"nct/pwm1", {"nct/fan1"}}, {"nct/pwm2", {"nct/fan3"}}, {"nct/pwm3", {"nct/fan2"}},
      {"nct/pwm4", {}},           {"nct/pwm5", {"nct/fan5"}}, {"nct/pwm6", {}},
      {"nct/pwm7", {}},           {"gpu/pwm1", {"gpu/fan1"}}};
  for (const auto& [output, tachs] : fans) {
    EXPECT_EQ(results[output].pairing.tachs, tachs) << output;
    EXPECT_EQ(results[output].pairing.connected, !tachs.empty()) << output;
    EXPECT_EQ(results[output].calibration.has_value(), !tachs.empty()) << output;
  }
  ExpectCalibrated(results["nct/pwm1"], SuperIo().Fan(0), SuperIo(), 0);
  ExpectCalibrated(results["nct/pwm2"], SuperIo().Fan(2), SuperIo(), 2);
  ExpectCalibrated(results["nct/pwm3"], SuperIo().Fan(1), SuperIo(), 1);
  ExpectCalibrated(results["gpu/pwm1"], Gpu().Fan(0), Gpu(), 0);
  // The pump never stops: no stop or start duty, its floor at the bottom of the table.
  const FanCalibration& pump = *results["nct/pwm5"].calibration;
  EXPECT_EQ(pump.stopPercent, 0);
  EXPECT_EQ(pump.startPercent, 0);
  EXPECT_NEAR(pump.topRpm, 2800, 0.03 * 2800);
  EXPECT_NEAR(pump.table.front().second, 1400, 0.03 * 1400);

  // Only ever the output under test was below where it was held.
  EXPECT_EQ(rig.MostBelowAtOnce(), 1);
  // Every output back where it was held, every fan that turned before turning again.
  for (std::size_t i = 0; i < SuperIo().OutputCount(); ++i)
    EXPECT_EQ(SuperIo().Duty(i), rig.Held("nct/pwm" + std::to_string(i + 1))) << i;
  EXPECT_EQ(Gpu().Duty(0), 0);
  for (std::size_t fan : {0, 1, 2, 4}) EXPECT_TRUE(SuperIo().Turning(fan)) << "fan" << fan + 1;
}

TEST_F(AmdFansSetup, OneOutputIsDoneInUnderHalfAMinuteOfItsFans) {
  PhysicsRig rig({{"nct", &SuperIo()}, {"gpu", &Gpu()}});
  std::vector<OutputToSetUp> held = rig.HoldEverything();
  FanSetup setup({held[1]}, rig);
  const milliseconds took = rig.Run(setup);
  ASSERT_FALSE(setup.Failure()) << *setup.Failure();
  // Not a speed target (bench/daemon has that): a run many times longer is a stuck step.
  EXPECT_LT(took, std::chrono::seconds(60));
  EXPECT_EQ(setup.Progress().percent, 100u);
}

TEST(FanSetupTest, SeveralTachsOnOneOutputAreAllItsFans) {
  FanTraits big = FanTraits::Fan(0, 30, 20, 1500);
  FanTraits small = FanTraits::Fan(0, 25, 15, 2400);
  FanPhysics physics({{128, 1, {}}, {128, 1, {}}}, {big, FanTraits::Fan(1, 30, 20, 1000), small});
  physics.Settle();
  PhysicsRig rig({{"chip", &physics}});
  FanSetup setup(rig.HoldEverything(), rig);
  rig.Run(setup);
  ASSERT_FALSE(setup.Failure()) << *setup.Failure();
  auto results = ByOutput(setup.TakeResults());
  // The one that fell most first: its numbers are the calibration's.
  EXPECT_EQ(results["chip/pwm1"].pairing.tachs,
            (std::vector<std::string>{"chip/fan3", "chip/fan1"}));
  EXPECT_EQ(results["chip/pwm2"].pairing.tachs, std::vector<std::string>{"chip/fan2"});
  EXPECT_NEAR(results["chip/pwm1"].calibration->topRpm, 2400, 0.03 * 2400);
}

TEST(FanSetupTest, ATachThatNeverSettlesEndsTheSetupNamingIt) {
  FanPhysics physics({{128, 1, {}}, {128, 1, {}}},
                     {FanTraits::Fan(0, 30, 20, 1500), FanTraits::Fan(1, 30, 20, 1500)});
  physics.Settle();
  PhysicsRig rig({{"chip", &physics}});
  // fan2 swings by a fifth every second, whatever its duty.
  rig.tachFault = [](const std::string& tach, milliseconds now) -> std::optional<double> {
    if (tach != "chip/fan2") return std::nullopt;
    return (now.count() / 1000) % 2 ? 1000.0 : 800.0;
  };
  FanSetup setup(rig.HoldEverything(), rig);
  const milliseconds took = rig.Run(setup);
  ASSERT_TRUE(setup.Failure());
  EXPECT_EQ(*setup.Failure(),
            "the speed of chip/fan2 did not settle within 15 s (every output held where it was)");
  EXPECT_LT(took, std::chrono::seconds(20));
}

}  // namespace
}  // namespace kelvaned
