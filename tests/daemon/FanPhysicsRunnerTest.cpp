// The fake machine whose fans behave (amd-fans), first driven tick by tick through its files,
// then under the real daemon: the tach that moves is the one of the fan wired to the output the
// daemon drives, an empty header reads 0 at full duty, and given back, the firmware's duty
// turns the fan again. Each test in its own mount namespace (as root; skipped otherwise).
#include "DaemonHarness.h"
#include "FanPhysicsRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>

namespace kelvane::fixtures {
namespace {

namespace fs = std::filesystem;
using kelvaned::testing::DaemonHarness;
using kelvaned::testing::ReadNumber;
using kelvaned::testing::WaitUntil;
using kelvaned::testing::WriteText;
using std::chrono::milliseconds;

constexpr const char* kSuperIo = "nct6798-isa-0290";

class FanPhysicsRunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto reason = kelvaned::testing::EnterPrivateSysClass()) GTEST_SKIP() << *reason;
    fixture_ = *FindFixture("amd-fans");
    folders_ = LayOut(fixture_);
    auto chips = FansOf(fixture_, folders_);
    ASSERT_TRUE(chips);
    runner_ = std::make_unique<FanPhysicsRunner>(std::move(*chips));
    runner_->Settle();
  }

  fs::path SuperIo() const { return folders_[0]; }
  fs::path Gpu() const { return folders_[4]; }
  long Tach(const fs::path& chip, int fan) const {
    return ReadNumber(chip / ("fan" + std::to_string(fan) + "_input"));
  }
  // The speed the physics gives Super I/O fan `fan` (1-based) at `duty`.
  double SuperIoRpmAt(int fan, int duty) {
    double rpm = 0;
    runner_->WithPhysics(0, [&](kelvaned::FanPhysics& physics) {
      rpm = physics.SettledRpm(static_cast<std::size_t>(fan - 1), duty);
    });
    return rpm;
  }
  void RunTicks(milliseconds span) {
    for (const milliseconds end = now_ + span; now_ < end;) {
      now_ += milliseconds(100);
      runner_->Tick(now_);
    }
  }

  HwmonFixture fixture_;
  std::vector<fs::path> folders_;
  std::unique_ptr<FanPhysicsRunner> runner_;
  milliseconds now_{0};
};

TEST_F(FanPhysicsRunnerTest, TheFilesSayWhatTheFansDo) {
  // As the machine ran before: the firmware's duty at Tctl 45 °C (60 + 5 * 5) on every header
  // that holds a fan, the empty ones at 0, the cool GPU's fan standing.
  const int firmwareDuty = 85;
  EXPECT_NEAR(Tach(SuperIo(), 2), SuperIoRpmAt(2, firmwareDuty), 20);
  EXPECT_NEAR(Tach(SuperIo(), 3), SuperIoRpmAt(3, firmwareDuty), 20);
  for (int empty : {4, 6, 7}) EXPECT_EQ(Tach(SuperIo(), empty), 0) << "fan" << empty;
  EXPECT_NEAR(Tach(SuperIo(), 5), 1400, 15) << "the pump at its floor";
  EXPECT_EQ(Tach(Gpu(), 1), 0) << "zero-rpm idle";

  runner_->Tick(now_);
  // pwm2 in manual mode at full: fan3 (wired to it) climbs, fan2 stays.
  WriteText(SuperIo() / "pwm2_enable", "1\n");
  WriteText(SuperIo() / "pwm2", "255\n");
  WriteText(SuperIo() / "pwm4_enable", "1\n");
  WriteText(SuperIo() / "pwm4", "255\n");
  RunTicks(milliseconds(6000));
  EXPECT_NEAR(Tach(SuperIo(), 3), 1200, 15);
  EXPECT_NEAR(Tach(SuperIo(), 2), SuperIoRpmAt(2, firmwareDuty), 20);
  EXPECT_EQ(Tach(SuperIo(), 4), 0) << "nothing on header 4, its output at full";

  // The GPU warms past its idle limit: its firmware starts the fan, and the tach, which
  // updates once a second, shows it.
  WriteText(Gpu() / "temp1_input", "70000\n");
  RunTicks(milliseconds(6000));
  EXPECT_NEAR(Tach(Gpu(), 1), 3300 * 160 / 255.0, 40);  // 80 + 4 * (70 - 50)
}

TEST_F(FanPhysicsRunnerTest, TheDaemonDrivingAnOutputMovesTheFanWiredToIt) {
  runner_->Start();
  DaemonHarness harness;
  WriteText(harness.Folder() / "kelvaned.conf", "[daemon]\nramp = 100\n");
  harness.StartDaemon({"--backend", "hwmon"});
  const std::string pwm2 = std::string(kSuperIo) + "/pwm2";
  const std::string pwm4 = std::string(kSuperIo) + "/pwm4";
  // The daemon's reading of a Super I/O fan; -1 when it has none.
  const auto daemonReading = [&](const char* fan) {
    const std::string json = harness.Ctl({"sensors", "--json"}).out;
    const std::size_t entry =
        json.find("\"identity\":\"" + std::string(kSuperIo) + "/" + fan + "\"");
    if (entry == std::string::npos) return -1L;
    const char* value = json.c_str() + json.find("\"value\":", entry) + 8;
    return std::isdigit(static_cast<unsigned char>(*value)) ? std::strtol(value, nullptr, 10) : -1L;
  };
  ASSERT_TRUE(WaitUntil([&] { return daemonReading("fan3") >= 0; }));

  // Full speed on pwm2 and on pwm4: the daemon sees fan3 (the fan on pwm2) at its top speed,
  // and fan4 (an empty header) at 0.
  ASSERT_EQ(harness.Ctl({"profile", pwm2, "0"}).status, 0);
  ASSERT_EQ(harness.Ctl({"profile", pwm4, "0"}).status, 0);
  EXPECT_TRUE(WaitUntil([&] { return std::abs(daemonReading("fan3") - 1200) <= 15; },
                        std::chrono::seconds(10)))
      << daemonReading("fan3");
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm4"), 255);
  EXPECT_EQ(daemonReading("fan4"), 0);
  const long duty3 = ReadNumber(SuperIo() / "pwm3");
  ASSERT_LT(duty3, 255) << "pwm3 is not at full, so fan2 must not be";
  EXPECT_LT(daemonReading("fan2"), 1400 * 0.9);

  // Given back on SIGTERM: the firmware's duty again, and fan3 slows to what it gives.
  EXPECT_EQ(harness.StopDaemon(SIGTERM), 0);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm2_enable"), 2);
  EXPECT_EQ(ReadNumber(SuperIo() / "pwm4_enable"), 2);
  EXPECT_TRUE(WaitUntil([&] { return std::abs(Tach(SuperIo(), 3) - SuperIoRpmAt(3, 85)) <= 20; },
                        std::chrono::seconds(10)))
      << Tach(SuperIo(), 3);
}

}  // namespace
}  // namespace kelvane::fixtures
