// OutputDriver over a one-fan board in memory: a driver that rounds the duty it is given is not
// someone else changing it, a duty someone else writes is put back with one log line, a source
// over its limit means full duty on the very next write, and an output is the firmware's until a
// setting hands it over and again after its release.
#include "OutputDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;

constexpr const char* kOutput = "board-isa-0290/pwm1";

// Like some GPU drivers, it keeps the duty in coarser steps than 0..255: it shows even numbers.
class RoundingPwm final : public PwmOutput {
 public:
  const std::string& Identity() const override { return identity_; }
  std::string RecordPath() const override { return {}; }
  core::Expected<int> ReadDuty() override { return duty; }
  core::Expected<int> ReadMode() override {
    ++modeReads;
    return mode;
  }
  core::Status WriteDuty(int value) override {
    duty = value & ~1;
    ++dutyWrites;
    return core::Done{};
  }
  core::Status WriteMode(int value) override {
    mode = value;
    ++modeWrites;
    return core::Done{};
  }

  int duty = 120;
  int mode = 2;
  int dutyWrites = 0;
  int modeReads = 0;
  int modeWrites = 0;

 private:
  const std::string identity_ = kOutput;
};

class OneFanBoard final : public Backend {
 public:
  OneFanBoard() {
    SensorReading temperature;
    temperature.identity = "board-isa-0290/temp1";
    temperature.label = "CPU";
    temperature.kind = SensorKind::Temperature;
    temperature.value = 45;
    temperature.critical = 95;
    sensors_.push_back(temperature);
    outputs_.push_back({kOutput, "pwm1", ""});
  }

  const char* Name() const override { return "memory"; }
  void Refresh(milliseconds) override {}
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string& identity) override {
    return identity == kOutput ? &pwm : nullptr;
  }

  void SetTemperature(double degrees) { sensors_[0].value = degrees; }

  RoundingPwm pwm;

 private:
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
};

class OutputDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvaned-controller-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder_);
    // The tests that drive the output have it from the start.
    Start(TakeOutputs::All);
  }

  // A daemon start on a board fresh from the firmware (mode 2, duty 120), over the same state.
  void Start(TakeOutputs take) {
    controller_.reset();
    DaemonOptions options;
    options.stateDir = folder_;
    options.runDir = folder_;
    options.tick = milliseconds(1000);
    options.take = take;
    auto board = std::make_unique<OneFanBoard>();
    board_ = board.get();
    controller_ = std::make_unique<OutputDriver>(options, std::move(board));
  }

  bool Owned() const { return controller_->Status(kOutput)->owned; }

  // Whatever a test did, the output goes back as it was.
  void TearDown() override {
    EXPECT_TRUE(controller_->GiveBackForExit());
    EXPECT_EQ(board_->pwm.mode, 2);
    EXPECT_EQ(board_->pwm.duty, 120);
    controller_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Ticks `count` times; what the daemon logged meanwhile.
  std::string Ticks(int count) {
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < count; ++i) controller_->Tick(milliseconds(1000) * ++ticks_);
    return ::testing::internal::GetCapturedStderr();
  }

  std::filesystem::path folder_;
  OneFanBoard* board_ = nullptr;
  std::unique_ptr<OutputDriver> controller_;
  int ticks_ = 0;
};

TEST_F(OutputDriverTest, ARoundingDriverIsLeftAloneAndAForeignDutyIsPutBackOnce) {
  // A temperature whose duty is odd, so the driver shows another number than it was given.
  int temperature = 30;
  while (temperature < 90 &&
         controller_->Service().CalculatedDuty(kOutput, temperature).Value() % 2 == 0)
    ++temperature;
  board_->SetTemperature(temperature);
  Ticks(1);
  const int shown = board_->pwm.duty;
  ASSERT_EQ(board_->pwm.mode, kManualMode);
  ASSERT_EQ(shown, controller_->Status(kOutput)->duty - 1) << temperature;

  // The driver showing its own rounding is no foreign change: nothing rewritten, nothing logged.
  EXPECT_EQ(Ticks(5), "");
  EXPECT_EQ(board_->pwm.dutyWrites, 1);

  board_->pwm.duty = 0;  // someone else, the mode left manual
  const std::string log = Ticks(1);
  EXPECT_NE(log.find(std::string(kOutput) + ": duty was changed to 0 by someone else"),
            std::string::npos)
      << log;
  EXPECT_EQ(board_->pwm.duty, shown);
  EXPECT_EQ(Ticks(3), "");
  EXPECT_EQ(board_->pwm.dutyWrites, 2);
}

TEST_F(OutputDriverTest, ASourceOverItsCriticalLimitIsFullDutyOnTheNextTickAndLogged) {
  Ticks(3);
  ASSERT_LT(board_->pwm.duty, 200);
  board_->SetTemperature(97);
  const std::string log = Ticks(1);
  EXPECT_EQ(board_->pwm.duty, kFullDuty & ~1);
  EXPECT_TRUE(controller_->Status(kOutput)->critical);
  EXPECT_NE(log.find(std::string(kOutput) +
                     ": source board-isa-0290/temp1 at 97.0 \u00b0C is over its critical limit "
                     "95.0 \u00b0C; full duty"),
            std::string::npos)
      << log;

  board_->SetTemperature(91);  // within 5 degrees of the limit: held
  EXPECT_EQ(Ticks(1), "");
  EXPECT_TRUE(controller_->Status(kOutput)->critical);
  board_->SetTemperature(90);
  EXPECT_NE(Ticks(1).find("is back to 90.0"), std::string::npos);
  EXPECT_FALSE(controller_->Status(kOutput)->critical);
}

TEST_F(OutputDriverTest, AnOutputIsTheFirmwaresUntilASettingHandsItOverAndAfterItsRelease) {
  Start(TakeOutputs::WhenAsked);
  board_->pwm.duty = 140;      // the firmware's own curve moved it
  board_->SetTemperature(97);  // over its limit: still the firmware's to answer
  Ticks(4);
  EXPECT_EQ(board_->pwm.mode, 2);
  EXPECT_EQ(board_->pwm.modeReads + board_->pwm.modeWrites + board_->pwm.dutyWrites, 0);
  EXPECT_FALSE(Owned());
  EXPECT_EQ(controller_->Status(kOutput)->duty, 140) << "shown as the firmware runs it";
  EXPECT_FALSE(controller_->Status(kOutput)->critical);

  // A name is no reason to take it; a profile is, at once.
  ASSERT_TRUE(controller_->Service().SetDisplayName(kOutput, "Tower"));
  controller_->TakeIfAsked(kOutput);
  EXPECT_FALSE(Owned());
  ASSERT_TRUE(controller_->Service().ApplyProfile(kOutput, 1));
  controller_->TakeIfAsked(kOutput);
  EXPECT_TRUE(Owned());
  EXPECT_EQ(board_->pwm.mode, kManualMode);
  board_->SetTemperature(45);
  Ticks(2);
  EXPECT_EQ(board_->pwm.duty, controller_->Status(kOutput)->duty & ~1);

  // Released: back in the mode and at the duty the firmware had, and left alone from then on.
  ASSERT_TRUE(controller_->ReleaseControl(kOutput));
  EXPECT_FALSE(Owned());
  EXPECT_EQ(board_->pwm.mode, 2);
  EXPECT_EQ(board_->pwm.duty, 140);
  const int writes = board_->pwm.modeWrites + board_->pwm.dutyWrites;
  Ticks(3);
  EXPECT_EQ(board_->pwm.modeWrites + board_->pwm.dutyWrites, writes);
  EXPECT_TRUE(controller_->ReleaseControl(kOutput)) << "already the firmware's is fine";
  EXPECT_FALSE(controller_->ReleaseControl("board-isa-0290/pwm9"));

  // A restart keeps it with the firmware, and its settings; the next profile takes it again.
  Start(TakeOutputs::WhenAsked);
  Ticks(2);
  EXPECT_EQ(board_->pwm.mode, 2);
  EXPECT_EQ(controller_->Service().Settings(kOutput).activeProfile, 1u);
  ASSERT_TRUE(controller_->Service().ApplyProfile(kOutput, 2));
  controller_->TakeIfAsked(kOutput);
  EXPECT_TRUE(Owned());
}

TEST_F(OutputDriverTest, WithTakeAllEveryOutputIsTakenAtEachStartAndAReleaseLastsTheRun) {
  Ticks(1);
  EXPECT_TRUE(Owned());
  ASSERT_TRUE(controller_->ReleaseControl(kOutput));
  Ticks(3);
  EXPECT_FALSE(Owned());
  EXPECT_EQ(board_->pwm.mode, 2);
  EXPECT_EQ(controller_->Status(kOutput)->duty, 120);
  ASSERT_TRUE(controller_->Service().ApplyProfile(kOutput, 1));
  controller_->TakeIfAsked(kOutput);
  EXPECT_TRUE(Owned());
  // Everything released, it shows the firmware's duty; Resume takes it again.
  Ticks(2);
  ASSERT_TRUE(controller_->Release());
  Ticks(1);
  EXPECT_EQ(controller_->Status(kOutput)->duty, 120);
  controller_->Resume();
  Ticks(1);
  EXPECT_TRUE(Owned());
  ASSERT_TRUE(controller_->ReleaseControl(kOutput));

  Start(TakeOutputs::All);
  Ticks(1);
  EXPECT_TRUE(Owned());
}

}  // namespace
}  // namespace kelvaned
