// What the control loop does with a fan setup's result, over a board in memory: the start kick
// and the minimal duty follow the calibration, an output with no fan is never stalled nor
// kicked, a fan much slower than calibrated is one event, and the setup's hold on an output
// gives it back to whoever had it.
#include "CalibratedTuning.h"
#include "OutputDriver.h"
#include "SlowFanWatch.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

constexpr const char* kFan = "board-isa-0290/pwm1";
constexpr const char* kEmpty = "board-isa-0290/pwm2";

const FanCalibration kCalibrated{20,
                                 30,
                                 1500,
                                 {{0, 0},
                                  {10, 0},
                                  {20, 300},
                                  {30, 450},
                                  {40, 600},
                                  {50, 750},
                                  {60, 900},
                                  {70, 1050},
                                  {80, 1200},
                                  {90, 1350},
                                  {100, 1500}}};

TEST(CalibrationUseTest, TheExpectedSpeedFollowsTheTableAndNoneBelowTheStopDuty) {
  EXPECT_FALSE(ExpectedRpm(kCalibrated, DutyOfPercent(15)));
  EXPECT_NEAR(*ExpectedRpm(kCalibrated, DutyOfPercent(20)), 300, 1);
  EXPECT_NEAR(*ExpectedRpm(kCalibrated, DutyOfPercent(45)), 675, 2);
  EXPECT_NEAR(*ExpectedRpm(kCalibrated, 255), 1500, 1);
  // Between the last standing point and the first turning one it turns at about that speed.
  const FanCalibration late{23, 35, 1400, {{20, 0}, {30, 420}}};
  EXPECT_NEAR(*ExpectedRpm(late, DutyOfPercent(25)), 350, 2);
}

TEST(CalibrationUseTest, TheTuningKicksAtTheStartDutyAndAnEmptyHeaderNotAtAll) {
  ControlTuning configured;
  configured.startDuty = 255;
  const FanPairing connected{true, {"board-isa-0290/fan1"}};
  ControlTuning tuning = CalibratedTuning(configured, 64, &connected, &kCalibrated);
  EXPECT_EQ(tuning.startDuty, DutyOfPercent(35));
  EXPECT_EQ(tuning.stopDuty, DutyOfPercent(20) - 1);
  EXPECT_EQ(tuning.minimalDuty, 64);
  const FanPairing empty{false, {}};
  EXPECT_EQ(CalibratedTuning(configured, 64, &empty, nullptr).startDuty, 0);
  EXPECT_EQ(CalibratedTuning(configured, 64, nullptr, nullptr).startDuty, 255);
}

TEST(CalibrationUseTest, AFanMuchSlowerThanCalibratedIsOneEventOnceItsSpeedHadTimeToSettle) {
  SlowFanWatch watch;
  milliseconds now{0};  // at 60 % the fan was calibrated at 900 rpm
  auto observe = [&](double rpm, int at = DutyOfPercent(60)) {
    now += milliseconds(1000);
    return watch.Observe(now, at, rpm, kCalibrated);
  };
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(observe(600)) << i;  // still on its way
  auto event = observe(600);
  ASSERT_TRUE(event);
  EXPECT_EQ(*event,
            "fan turns 33 % slower than when it was set up (600 rpm at 60 %, calibrated 900 rpm); "
            "a clogged filter or a worn bearing?");
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(observe(600)) << i;
  EXPECT_FALSE(observe(700));  // better, not yet as calibrated
  event = observe(860);
  ASSERT_TRUE(event);
  EXPECT_EQ(*event, "fan turns as calibrated again (860 rpm at 60 %, calibrated 900 rpm)");
  // A standing fan is the stall check's, a changing duty gives the speed time again.
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(observe(0)) << i;
  EXPECT_FALSE(observe(100, DutyOfPercent(70)));
  EXPECT_FALSE(observe(100, DutyOfPercent(70)));
}

// Two outputs: one with a fan that reads a fixed speed, one with nothing on it.
class TwoOutputBoard final : public Backend {
 public:
  class Pwm final : public PwmOutput {
   public:
    explicit Pwm(std::string identity) : identity_(std::move(identity)) {}
    const std::string& Identity() const override { return identity_; }
    std::string RecordPath() const override { return {}; }
    core::Expected<int> ReadDuty() override { return duty; }
    core::Expected<int> ReadMode() override { return mode; }
    core::Status WriteDuty(int value) override {
      duty = value;
      return core::Done{};
    }
    core::Status WriteMode(int value) override {
      mode = value;
      return core::Done{};
    }
    int duty = 100;
    int mode = 5;

   private:
    std::string identity_;
  };

  TwoOutputBoard() {
    SensorReading temperature;
    temperature.identity = "board-isa-0290/temp1";
    temperature.label = "CPUTIN";
    temperature.kind = SensorKind::Temperature;
    temperature.value = 45;
    sensors_.push_back(temperature);
    for (int fan : {1, 2}) {
      SensorReading tach;
      tach.identity = "board-isa-0290/fan" + std::to_string(fan);
      tach.label = "fan" + std::to_string(fan);
      tach.kind = SensorKind::Fan;
      tach.value = fan == 1 ? 900 : 0;
      sensors_.push_back(tach);
    }
    outputs_ = {{kFan, "fan1", "board-isa-0290/fan1"}, {kEmpty, "fan2", "board-isa-0290/fan2"}};
  }
  const char* Name() const override { return "memory"; }
  void Refresh(milliseconds) override {}
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string& identity) override {
    return identity == kFan ? &fan : identity == kEmpty ? &empty : nullptr;
  }

  Pwm fan{kFan};
  Pwm empty{kEmpty};

 private:
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
};

class CalibratedDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvaned-calibration-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    Start("");
  }
  void Start(const std::string& minimalDutyPercent) {
    DaemonOptions options;
    options.stateDir = folder_;
    options.runDir = folder_;
    options.tuning.stallAfter = milliseconds(2000);
    if (!minimalDutyPercent.empty())
      ReadConfiguration(
          "[control " + std::string(kFan) + "]\nminimal-duty = " + minimalDutyPercent + "\n",
          options);
    auto board = std::make_unique<TwoOutputBoard>();
    board_ = board.get();
    driver_ = std::make_unique<OutputDriver>(options, std::move(board));
  }
  void TearDown() override {
    EXPECT_TRUE(driver_->GiveBackForExit());
    EXPECT_EQ(board_->fan.mode, 5);
    EXPECT_EQ(board_->fan.duty, 100);
    driver_.reset();
    std::filesystem::remove_all(folder_);
  }
  void Store() {
    ASSERT_TRUE(
        driver_->Service().SaveSetupResult(kFan, {true, {"board-isa-0290/fan1"}}, kCalibrated));
    ASSERT_TRUE(driver_->Service().SaveSetupResult(kEmpty, {false, {}}, std::nullopt));
    driver_->ApplySetupResult(kFan);
    driver_->ApplySetupResult(kEmpty);
  }
  std::string Ticks(int count) {
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < count; ++i) driver_->Tick(milliseconds(1000) * ++ticks_);
    return ::testing::internal::GetCapturedStderr();
  }

  std::filesystem::path folder_;
  TwoOutputBoard* board_ = nullptr;
  std::unique_ptr<OutputDriver> driver_;
  int ticks_ = 0;
};

TEST_F(CalibratedDriverTest, AnOutputWithNoFanIsNeverStalledNorKickedAndItsFanListIsEmpty) {
  ASSERT_TRUE(driver_->Service().ApplyProfile(kEmpty, 2));  // handed to the daemon
  Ticks(6);
  // Before the setup the rule pairs fan2 with pwm2, which reads 0: a stall at full duty.
  EXPECT_TRUE(driver_->Status(kEmpty)->stalled);
  Store();
  Ticks(1);
  EXPECT_FALSE(driver_->Status(kEmpty)->stalled);
  EXPECT_FALSE(driver_->Status(kEmpty)->rpm);
  EXPECT_TRUE(driver_->FansOf(kEmpty).empty());
  EXPECT_EQ(driver_->FansOf(kFan), std::vector<std::string>{"board-isa-0290/fan1"});
  Ticks(6);
  EXPECT_FALSE(driver_->Status(kEmpty)->stalled);
  EXPECT_FALSE(driver_->Status(kEmpty)->kicking);
  EXPECT_LT(board_->empty.duty, kFullDuty);
}

TEST_F(CalibratedDriverTest, TheMinimalDutyIsTheStopDutyAndAMarginUnlessConfigured) {
  const int before = driver_->Service().MinimalDuty(kFan);
  Store();
  EXPECT_EQ(driver_->Service().MinimalDuty(kFan), DutyOfPercent(25));
  EXPECT_NE(before, DutyOfPercent(25));
  EXPECT_EQ(driver_->Service().MinimalDuty(kEmpty), before);
  driver_.reset();
  Start("12");  // kelvaned.conf's word is the user's, calibrated or not
  EXPECT_EQ(driver_->Service().MinimalDuty(kFan), DutyOfPercent(12));
}

TEST_F(CalibratedDriverTest, TheSetupsHoldGivesAnOutputBackToWhoeverHadIt) {
  // Not driven by the daemon yet: held in manual mode where it ran, then given back.
  ASSERT_TRUE(driver_->Service().SaveSetupResult(kEmpty, {false, {}}, std::nullopt));
  auto held = driver_->HoldForSetup(kFan);
  ASSERT_TRUE(held) << held.Error();
  EXPECT_EQ(held.Value(), 100);
  EXPECT_EQ(board_->fan.mode, kManualMode);
  ASSERT_TRUE(driver_->DriveHeld(kFan, 20));
  Ticks(3);  // the control loop leaves a held output alone
  EXPECT_EQ(board_->fan.duty, 20);
  driver_->ReturnHeld(kFan);
  EXPECT_EQ(board_->fan.mode, 5);
  EXPECT_EQ(board_->fan.duty, 100);
  EXPECT_FALSE(driver_->DriveHeld(kFan, 20));

  // Driven by the daemon: held where its curve had it, then its curve drives it again.
  ASSERT_TRUE(driver_->Service().ApplyProfile(kFan, 2));
  Ticks(2);
  const int curve = board_->fan.duty;
  ASSERT_EQ(board_->fan.mode, kManualMode);
  held = driver_->HoldForSetup(kFan);
  ASSERT_TRUE(held);
  EXPECT_EQ(held.Value(), curve);
  ASSERT_TRUE(driver_->DriveHeld(kFan, 0));
  Ticks(2);
  EXPECT_EQ(board_->fan.duty, 0);
  driver_->ReturnHeld(kFan);
  Ticks(1);
  EXPECT_EQ(board_->fan.mode, kManualMode);
  EXPECT_GT(board_->fan.duty, 0);

  // Giving everything back (exit, sleep, release) ends the hold too.
  ASSERT_TRUE(driver_->HoldForSetup(kFan));
  EXPECT_TRUE(driver_->GiveBackForExit());
  EXPECT_FALSE(driver_->Held(kFan));
  EXPECT_FALSE(driver_->DriveHeld(kFan, 0));
}

}  // namespace
}  // namespace kelvaned
