// The time line on virtual time: with RepeatCount n the callback runs n - 1 times, -1 is endless.
#include <gtest/gtest.h>

#include "VirtualTime.h"
#include "gui/animation/TimeLine.h"

namespace gs {
namespace {

// Pairs a TimeLine with a count of its OnTick calls, using a 40 ms interval so that Advance(40 *
// n) spans n intervals. The callback captures this, so an instance must stay where it was built; a
// copy or move would leave the lambda pointing at the old object.
struct CountedTimeLine {
  TimeLine line;
  int ticks = 0;
  explicit CountedTimeLine(std::uint32_t repeatCount) {
    line.SetInterval(40);
    line.SetRepeatCount(repeatCount);
    line.OnTick = [this](TimeLine* sender) {
      // The time line passes itself as the sender.
      EXPECT_EQ(sender, &line);
      ++ticks;
    };
  }
};

TEST(TimeLine, StartsStoppedWithItsDefaults) {
  TimeLine line;
  EXPECT_FALSE(line.Running());
  EXPECT_EQ(line.Interval(), 1000u);
  EXPECT_EQ(line.RepeatCount(), 1u);
  EXPECT_EQ(line.TickCount(), 0u);
}

// Twenty intervals is well past even RepeatCount 5, so each line has finished. RepeatCount 5 gives
// 4 callbacks, yet TickCount still reaches 5: the final tick is counted but not reported.
TEST(TimeLine, CallsBackOneTimeFewerThanItsRepeatCount) {
  struct Case {
    std::uint32_t repeatCount;
    int callbacks;
  } cases[] = {{1, 0}, {2, 1}, {5, 4}};
  for (const Case& c : cases) {
    CountedTimeLine counted(c.repeatCount);
    counted.line.Start();
    platform::Clock::Advance(40 * 20);
    EXPECT_EQ(counted.ticks, c.callbacks) << "RepeatCount " << c.repeatCount;
    EXPECT_FALSE(counted.line.Running()) << "RepeatCount " << c.repeatCount;
    EXPECT_EQ(counted.line.TickCount(), c.repeatCount);
  }
}

TEST(TimeLine, EndlessRunsUntilStoppedAndStartCountsAgain) {
  CountedTimeLine counted(TimeLine::kEndless);
  counted.line.Start();
  // An endless line gives one callback per interval, 100 here, and keeps running.
  platform::Clock::Advance(40 * 100);
  EXPECT_EQ(counted.ticks, 100);
  EXPECT_TRUE(counted.line.Running());

  counted.line.Stop();
  platform::Clock::Advance(40 * 10);
  EXPECT_EQ(counted.ticks, 100);

  // Start after Stop resets TickCount to 0, and three more intervals add exactly three callbacks
  // to the earlier 100.
  counted.line.Start();
  EXPECT_EQ(counted.line.TickCount(), 0u);
  platform::Clock::Advance(40 * 3);
  EXPECT_EQ(counted.ticks, 103);
  EXPECT_EQ(counted.line.TickCount(), 3u);
}

// The line leaves scope after one tick. The ten further intervals that follow add nothing to the
// count.
TEST(TimeLine, DestroyedWhileRunningFiresNoMore) {
  int ticks = 0;
  {
    TimeLine line;
    line.SetInterval(40);
    line.SetRepeatCount(TimeLine::kEndless);
    line.OnTick = [&ticks](TimeLine*) { ++ticks; };
    line.Start();
    platform::Clock::Advance(40);
  }
  platform::Clock::Advance(400);
  EXPECT_EQ(ticks, 1);
}

}  // namespace
}  // namespace gs
