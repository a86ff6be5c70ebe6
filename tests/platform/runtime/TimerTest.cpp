/*
 * Runs TTimer under virtual time: each enabled timer calls OnTimer once per interval as
 * Clock::Advance passes its deadline. The tests record the timer name and the time since the test
 * began in Fired, then compare the whole sequence with the defaulted ==. The callbacks stop,
 * re-enable and retime timers from inside OnTimer. Destroying a timer stops it, and closures
 * posted to EventLoop::Main from another thread run on the main thread in posting order.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "VirtualTimeTest.h"
#include "platform/EventLoop.h"
#include "platform/TTimer.h"

using platform::Clock;
using platform::EventLoop;

namespace {

// One firing: which timer it was and how many virtual milliseconds after the test start it came.
struct Fired {
  std::string timer;
  std::int64_t at;
  friend bool operator==(const Fired&, const Fired&) = default;
};

using TimerTest = VirtualTimeTest;

TEST_F(TimerTest, TimersFireAtTheirDeadlinesInTimeOrder) {
  const std::int64_t start = Clock::NowMs();
  std::vector<Fired> fired;
  // SetInterval alone is enough to make these timers fire; neither is enabled explicitly.
  TTimer fast, slow;
  fast.SetInterval(40);
  slow.SetInterval(100);
  fast.OnTimer = [&](TObject*) { fired.push_back({"fast", Clock::NowMs() - start}); };
  slow.OnTimer = [&](TObject*) { fired.push_back({"slow", Clock::NowMs() - start}); };

  Clock::Advance(39);
  EXPECT_TRUE(fired.empty());
  // 39 + 161 = 200: fast is due at 40, 80, 120, 160 and 200, and slow at 100 and 200.
  Clock::Advance(161);
  // At 200 both are due; the older timer goes first.
  const std::vector<Fired> expected = {{"fast", 40},  {"fast", 80},  {"slow", 100}, {"fast", 120},
                                       {"fast", 160}, {"fast", 200}, {"slow", 200}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(Clock::NowMs() - start, 200);
}

TEST_F(TimerTest, CallbacksMayStopRestartOrRetimeTimers) {
  const std::int64_t start = Clock::NowMs();
  std::vector<Fired> fired;
  TTimer once, retimed, idle;
  once.SetInterval(10);
  once.OnTimer = [&](TObject*) {
    fired.push_back({"once", Clock::NowMs() - start});
    // Disabling from inside its own callback stops any further firings after 10.
    once.SetEnabled(false);
  };
  retimed.SetInterval(30);
  retimed.OnTimer = [&](TObject*) {
    fired.push_back({"retimed", Clock::NowMs() - start});
    retimed.SetInterval(50);  // restarts from now
  };
  idle.SetInterval(0);  // never runs
  idle.OnTimer = [&](TObject*) { fired.push_back({"idle", Clock::NowMs() - start}); };

  // Retimed fires at 30, then at 30 + 50 = 80 and 130; its next deadline, 180, lies beyond 140.
  Clock::Advance(140);
  const std::vector<Fired> expected = {
      {"once", 10}, {"retimed", 30}, {"retimed", 80}, {"retimed", 130}};
  EXPECT_EQ(fired, expected);

  // Enabling again starts a full interval from now.
  fired.clear();
  // Re-enabled at 140, once fires at 140 + 10 = 150, inside the 15 ms step.
  once.SetEnabled(true);
  retimed.SetEnabled(false);
  Clock::Advance(15);
  EXPECT_EQ(fired, (std::vector<Fired>{{"once", 150}}));
}

TEST_F(TimerTest, DestroyedTimerNeverFires) {
  int ticks = 0;
  {
    TTimer timer;
    // Advance(12) covers the deadlines at 5 and 10, so ticks ends at 2.
    timer.SetInterval(5);
    timer.OnTimer = [&](TObject*) { ++ticks; };
    Clock::Advance(12);
  }
  Clock::Advance(100);
  EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, ClosuresPostedFromThreadsRunInOrderOnTheMainThread) {
  std::vector<int> order;
  std::vector<std::thread::id> ranOn;
  // The poster is joined before Settle, so all 50 closures are queued but none has run.
  std::thread poster([&] {
    for (int i = 0; i < 50; ++i)
      EventLoop::Main().Post([&, i] {
        order.push_back(i);
        ranOn.push_back(std::this_thread::get_id());
      });
  });
  poster.join();
  EXPECT_TRUE(order.empty()) << "posted closures must wait for the main loop";
  Clock::Settle();
  ASSERT_EQ(order.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
  // Every closure ran on the test thread, not on the poster.
  for (auto id : ranOn) EXPECT_EQ(id, std::this_thread::get_id());
}

}  // namespace
