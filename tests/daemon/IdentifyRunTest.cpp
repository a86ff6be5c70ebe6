// Identify over a board in memory, on a test clock: the fan alone at full duty for 3 s, then
// back where it was (on its curve when the daemon drove it, else the firmware's mode and duty),
// whichever way the identification ends.
#include "MemoryBoard.h"
#include "OutputDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace kelvaned::testing {
namespace {

using std::chrono::milliseconds;

constexpr const char* kFan1 = "board-isa-0290/pwm1";
constexpr const char* kFan2 = "board-isa-0290/pwm2";

class IdentifyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvaned-identify-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    DaemonOptions options;
    options.stateDir = options.runDir = folder_;
    options.tuning.rampPerSecond = 255;  // the curve's duty at once
    auto board = std::make_unique<MemoryBoard>(std::vector<std::string>{kFan1, kFan2});
    fan1_ = board->Pwm(kFan1);
    fan2_ = board->Pwm(kFan2);
    driver_ = std::make_unique<OutputDriver>(options, std::move(board));
    ::testing::internal::CaptureStderr();  // the daemon's log lines
  }

  void TearDown() override {
    EXPECT_TRUE(driver_->GiveBackForExit());
    for (const MemoryPwm* fan : {fan1_, fan2_}) {
      EXPECT_EQ(fan->mode, kFirmwareMode) << fan->Identity();
      EXPECT_EQ(fan->duty, kFirmwareDuty) << fan->Identity();
    }
    ::testing::internal::GetCapturedStderr();
    driver_.reset();
    std::filesystem::remove_all(folder_);
  }

  void TickAt(int millisecond) { driver_->Tick(milliseconds(millisecond)); }
  void Identify(const char* identity, int millisecond) {
    ASSERT_TRUE(driver_->Identify(identity, milliseconds(millisecond)));
  }
  bool AtFull(const MemoryPwm& fan) const {
    return fan.mode == kManualMode && fan.duty == kFullDuty;
  }
  bool WithTheFirmware(const MemoryPwm& fan) const {
    return fan.mode == kFirmwareMode && fan.duty == kFirmwareDuty;
  }
  std::filesystem::path Record() const { return folder_ / "outputs.record"; }

  std::filesystem::path folder_;
  MemoryPwm* fan1_ = nullptr;
  MemoryPwm* fan2_ = nullptr;
  std::unique_ptr<OutputDriver> driver_;
};

// An output the daemon does not drive (here: everything released) is taken for the while and
// recorded, and every way out of the identification gives it back to the firmware.
TEST_F(IdentifyRunTest, EveryWayOutGivesAnUndrivenOutputBackToTheFirmware) {
  struct WayOut {
    const char* name;
    std::function<void(OutputDriver&)> end;
  };
  const WayOut ways[] = {
      {"its time is up (timer)", [](OutputDriver& d) { d.EndIdentifyIfDue(milliseconds(4000)); }},
      {"its time is up (tick)", [](OutputDriver& d) { d.Tick(milliseconds(4000)); }},
      {"release", [](OutputDriver& d) { d.Release(); }},
      {"sleep", [](OutputDriver& d) { d.PauseForSleep(); }},
      {"exit", [](OutputDriver& d) { d.GiveBackForExit(); }},
  };
  for (const WayOut& way : ways) {
    SCOPED_TRACE(way.name);
    driver_->Release();
    driver_->WakeFromSleep();
    ASSERT_TRUE(WithTheFirmware(*fan1_));
    Identify(kFan1, 1000);
    EXPECT_TRUE(AtFull(*fan1_));
    EXPECT_TRUE(WithTheFirmware(*fan2_));
    EXPECT_TRUE(std::filesystem::exists(Record()));
    EXPECT_EQ(driver_->Status(kFan1)->duty, kFullDuty);
    // Ticks before the end hold it at full, even against someone else's duty.
    fan1_->duty = 60;
    TickAt(2000);
    TickAt(3900);
    EXPECT_TRUE(AtFull(*fan1_));
    driver_->EndIdentifyIfDue(milliseconds(3999));
    EXPECT_TRUE(AtFull(*fan1_));

    way.end(*driver_);
    EXPECT_TRUE(WithTheFirmware(*fan1_));
    EXPECT_FALSE(std::filesystem::exists(Record()));
    // Nothing of the identification is left to end later.
    driver_->EndIdentifyIfDue(milliseconds(10000));
    TickAt(10000);
    EXPECT_TRUE(WithTheFirmware(*fan1_));
  }
}

TEST_F(IdentifyRunTest, AnOutputTheDaemonDrivesGoesBackToItsCurve) {
  // The user's settings hand both outputs to the daemon.
  ASSERT_TRUE(driver_->Service().ApplyProfile(kFan1, core::fan::kStandardProfile));
  ASSERT_TRUE(driver_->Service().ApplyProfile(kFan2, core::fan::kStandardProfile));
  TickAt(1000);
  ASSERT_EQ(fan1_->mode, kManualMode);
  const int curve = fan1_->duty;
  ASSERT_NE(curve, kFullDuty);
  Identify(kFan1, 1500);
  EXPECT_TRUE(AtFull(*fan1_));
  EXPECT_EQ(fan2_->duty, curve);  // the other fan goes on as it was
  TickAt(2000);
  TickAt(4000);
  EXPECT_TRUE(AtFull(*fan1_));
  driver_->EndIdentifyIfDue(milliseconds(4500));
  EXPECT_EQ(fan1_->mode, kManualMode);
  EXPECT_EQ(fan1_->duty, curve);
  EXPECT_EQ(driver_->Status(kFan1)->duty, curve);

  // Released during an identification: back to the firmware, not to the curve.
  Identify(kFan1, 5000);
  EXPECT_TRUE(driver_->Release());
  EXPECT_TRUE(WithTheFirmware(*fan1_));
  driver_->EndIdentifyIfDue(milliseconds(8000));
  EXPECT_TRUE(WithTheFirmware(*fan1_));
}

TEST_F(IdentifyRunTest, AgainOnTheSameFanStartsTheTimeAfreshAndAnotherFanEndsIt) {
  driver_->Release();
  Identify(kFan1, 1000);
  Identify(kFan1, 2500);
  driver_->EndIdentifyIfDue(milliseconds(4000));
  EXPECT_TRUE(AtFull(*fan1_));
  driver_->EndIdentifyIfDue(milliseconds(5500));
  EXPECT_TRUE(WithTheFirmware(*fan1_));

  Identify(kFan1, 6000);
  Identify(kFan2, 6500);
  EXPECT_TRUE(WithTheFirmware(*fan1_));
  EXPECT_TRUE(AtFull(*fan2_));
  driver_->EndIdentifyIfDue(milliseconds(9500));
  EXPECT_TRUE(WithTheFirmware(*fan2_));
}

TEST_F(IdentifyRunTest, AnOutputThatCannotBeTakenIsLeftAsItWasWithTheReason) {
  driver_->Release();
  fan1_->refusesManual = true;
  core::Status refused = driver_->Identify(kFan1, milliseconds(1000));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error(), "cannot take it: the driver refuses manual mode");
  EXPECT_TRUE(WithTheFirmware(*fan1_));
  EXPECT_FALSE(driver_->Identify("board-isa-0290/pwm9", milliseconds(1000)));
  driver_->PauseForSleep();
  EXPECT_EQ(driver_->Identify(kFan2, milliseconds(1000)).Error(), "the machine is going to sleep");
}

}  // namespace
}  // namespace kelvaned::testing
