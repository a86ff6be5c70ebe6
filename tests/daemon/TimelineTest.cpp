// The timeline over a board in memory: an output someone takes back and a wall clock that jumps
// are events, start and stop reach the file, and a rule added over the bus is kept for the next
// start.
#include "MemoryBoard.h"
#include "Timeline.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelvaned {
namespace {

using std::chrono::milliseconds;
using testing::MemoryBoard;

constexpr const char* kOutput = "board-isa-0290/pwm1";

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("kelvaned-timeline-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
    options_.stateDir = folder_;
    options_.runDir = folder_;
    options_.take = TakeOutputs::All;
    auto board = std::make_unique<MemoryBoard>(std::vector<std::string>{kOutput});
    board_ = board.get();
    driver_ = std::make_unique<OutputDriver>(options_, std::move(board));
  }
  void TearDown() override {
    EXPECT_TRUE(driver_->GiveBackForExit());
    EXPECT_EQ(board_->Pwm(kOutput)->mode, testing::kFirmwareMode);
    EXPECT_EQ(board_->Pwm(kOutput)->duty, testing::kFirmwareDuty);
    driver_.reset();
    std::filesystem::remove_all(folder_);
  }
  // A tick; the wall clock reads `wallShift` seconds off from where it should.
  void Tick(Timeline& timeline, std::int64_t wallShift = 0) {
    ::testing::internal::CaptureStderr();
    driver_->Tick(milliseconds(1000) * ++ticks_);
    timeline.AfterTick(*driver_, milliseconds(1000) * ticks_,
                       static_cast<std::uint64_t>(1000000 + wallShift));
    ::testing::internal::GetCapturedStderr();
  }
  std::vector<std::string> Kinds(const Timeline& timeline) const {
    std::vector<std::string> kinds;
    for (const Event& event : timeline.Events().Since(0, 100)) kinds.push_back(event.kind);
    return kinds;
  }

  std::filesystem::path folder_;
  DaemonOptions options_;
  MemoryBoard* board_ = nullptr;
  std::unique_ptr<OutputDriver> driver_;
  int ticks_ = 0;
};

TEST_F(TimelineTest, AnOutputTakenBackIsAnEventAndStartAndStopReachTheFile) {
  Timeline timeline(options_);
  timeline.Start(driver_->Hardware());
  Tick(timeline);
  board_->Pwm(kOutput)->mode = testing::kFirmwareMode;  // the firmware takes it back
  Tick(timeline);
  Tick(timeline);
  // Set back an hour, then forward again: two jumps, and the events stay in order.
  Tick(timeline, -3600);
  Tick(timeline);
  EXPECT_EQ(Kinds(timeline),
            (std::vector<std::string>{"start", "taken-back", "clock-jump", "clock-jump"}));
  const std::vector<Event> events = timeline.Events().Since(0, 10);
  EXPECT_NE(events[2].text.find("back 3600 s"), std::string::npos) << events[2].text;
  EXPECT_NE(events[3].text.find("forward 3600 s"), std::string::npos) << events[3].text;
  timeline.Stop(milliseconds(1000) * ticks_);

  Timeline next(options_);
  next.Start(driver_->Hardware());
  EXPECT_EQ(Kinds(next), (std::vector<std::string>{"start", "taken-back", "clock-jump",
                                                   "clock-jump", "stop", "start"}));
}

TEST_F(TimelineTest, ARuleAddedOverTheBusIsKeptForTheNextStart) {
  {
    Timeline timeline(options_);
    timeline.Start(driver_->Hardware());
    AlertRule rule;
    rule.name = "warm";
    rule.sensor = "board-isa-0290/temp1";
    rule.limit = 40;
    ASSERT_TRUE(timeline.AddRule(rule, driver_->Hardware()));
    Tick(timeline);  // 45 degrees, for 0 s: active at once
  }
  Timeline next(options_);
  next.Start(driver_->Hardware());
  const std::vector<AlertStatus> alerts = next.Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].rule.origin, AlertOrigin::Bus);
  EXPECT_EQ(alerts[0].rule.hysteresis, 2);
  EXPECT_FALSE(alerts[0].active);
  Tick(next);
  EXPECT_TRUE(next.Alerts()[0].active);
  EXPECT_TRUE(next.RemoveRule("warm"));
  EXPECT_TRUE(next.Alerts().empty());
}

}  // namespace
}  // namespace kelvaned
