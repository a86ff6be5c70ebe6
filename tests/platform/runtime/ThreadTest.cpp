/*
 * Runs TThread workers under virtual time: Sleep in a worker ends only when Clock::Advance reaches
 * its deadline, and Synchronize passes a closure to the main thread while the worker waits. Both
 * threads write to a shared Log, and each check takes only the entries added since the last one.
 * TickingThread numbers its ticks and stamps each with the virtual time since its construction.
 * The other threads cover Terminate ending a long sleep, FreeOnTerminate with OnTerminate,
 * exceptions thrown in Synchronize and Execute, and the Running start mode.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "VirtualTimeTest.h"
#include "platform/TThread.h"

using platform::Clock;

namespace {

using ThreadTest = VirtualTimeTest;

// A log written by both threads; entries say who wrote them, when and in which order.
class Log {
 public:
  void Add(std::string entry) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(entry));
  }
  // Swaps in an empty vector under the lock, so each call returns only what was added since the
  // previous Take.
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(entries_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> entries_;
};

// Sleeps `period`, then hands a tick to the main thread, like the sensor refresh thread.
class TickingThread : public TThread {
 public:
  // Suspended mode waits for Start, which the tests call after construction, so Execute finds
  // log_, period_, mainThread_ and start_ already set.
  TickingThread(Log& log, int period) : TThread(StartMode::Suspended), log_(log), period_(period) {}
  // A thread may still be asleep here; WaitFor keeps Execute from touching log_ or the members
  // after the object is gone.
  ~TickingThread() override {
    Terminate();
    WaitFor();
  }
  // Set by the Synchronize closure when it runs on a thread other than the one that built the
  // object; atomic because the test thread reads it.
  std::atomic<bool> tickOffMainThread{false};

 protected:
  void Execute() override {
    const auto mainThread = mainThread_;
    // Terminated is checked before every sleep, and tick numbers start at 1.
    for (int tick = 1; !Terminated(); ++tick) {
      Sleep(period_);
      // A Terminate that cut the sleep short logs nothing;
      // TerminateCutsSleepShortAndWaitForReturns expects an empty log because of this check.
      if (Terminated()) break;
      // With period 3000 the first closure runs at virtual 3000 and logs "tick 1 at 3000".
      Synchronize([&] {
        if (std::this_thread::get_id() != mainThread) tickOffMainThread = true;
        log_.Add("tick " + std::to_string(tick) + " at " + std::to_string(Clock::NowMs() - start_));
      });
      // Written by the worker after Synchronize returns, so it follows its own tick entry.
      log_.Add("worker after " + std::to_string(tick));
    }
  }

 private:
  Log& log_;
  int period_;
  // Member initialisers run on the constructing thread, which in these tests is the test's main
  // thread.
  std::thread::id mainThread_ = std::this_thread::get_id();
  std::int64_t start_ = Clock::NowMs();
};

TEST_F(ThreadTest, SleepAndSynchronizeFollowVirtualTimeStepByStep) {
  Log log;
  {
    TickingThread thread(log, 3000);
    thread.Start();
    // One millisecond short of the 3000 deadline, so nothing is logged yet.
    Clock::Advance(2999);
    EXPECT_TRUE(log.Take().empty());
    Clock::Advance(1);
    // Advance returns only after the worker went back to sleep, so both lines are there.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"tick 1 at 3000", "worker after 1"}));
    // Passes the deadlines at 6000 and 9000; each tick completes before the next one starts.
    Clock::Advance(6000);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"tick 2 at 6000", "worker after 2",
                                                    "tick 3 at 9000", "worker after 3"}));
    EXPECT_FALSE(thread.tickOffMainThread);
    // Destruction terminates the sleeping thread and waits for it.
  }
  // The thread is destroyed, so more time adds no entries.
  Clock::Advance(10000);
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(ThreadTest, TwoThreadsInterleaveTheSameWayEveryRun) {
  for (int run = 0; run < 3; ++run) {
    Log log;
    TickingThread fast(log, 20), slow(log, 50);
    fast.Start();
    slow.Start();
    // Fast wakes at 20, 40, 60, 80 and 100, slow at 50 and 100, which makes seven ticks.
    Clock::Advance(100);
    fast.Terminate();
    slow.Terminate();
    fast.WaitFor();
    slow.WaitFor();
    // At 100 both wake; the one asleep longer goes first, and each finishes its tick before the
    // other starts.
    const std::vector<std::string> entries = log.Take();
    std::vector<std::string> ticks;
    for (const auto& e : entries)
      if (e.starts_with("tick")) ticks.push_back(e);
    ASSERT_EQ(ticks.size(), 7u) << "run " << run;
    EXPECT_EQ(ticks[0], "tick 1 at 20");
    EXPECT_EQ(ticks[1], "tick 2 at 40");
    EXPECT_EQ(ticks[2], "tick 1 at 50");
    EXPECT_EQ(ticks[3], "tick 3 at 60");
    EXPECT_EQ(ticks[4], "tick 4 at 80");
    EXPECT_EQ(ticks[5], "tick 2 at 100");
    EXPECT_EQ(ticks[6], "tick 5 at 100");
    // The last four entries are slow's tick 2 and "worker after 2", then fast's tick 5 and "worker
    // after 5", so the third from the end is slow's.
    EXPECT_EQ(entries[entries.size() - 3], "worker after 2") << "slow finished before fast began";
  }
}

TEST_F(ThreadTest, TerminateCutsSleepShortAndWaitForReturns) {
  Log log;
  // A period of a billion milliseconds cannot be reached by Advance(10), so only Terminate can end
  // the sleep.
  TickingThread thread(log, 1'000'000'000);
  thread.Start();
  Clock::Advance(10);
  thread.Terminate();
  thread.WaitFor();
  EXPECT_TRUE(thread.Finished());
  EXPECT_TRUE(log.Take().empty());
}

// Deletes itself when done, records which thread ran OnTerminate, and flags its own destruction.
class SelfFreeingThread : public TThread {
 public:
  SelfFreeingThread(std::atomic<bool>& destroyed, std::thread::id& onTerminateThread)
      : TThread(StartMode::Suspended), destroyed_(destroyed) {
    FreeOnTerminate = true;
    OnTerminate = [&onTerminateThread](TObject*) {
      onTerminateThread = std::this_thread::get_id();
    };
  }
  ~SelfFreeingThread() override { destroyed_ = true; }

 protected:
  void Execute() override { Sleep(500); }

 private:
  std::atomic<bool>& destroyed_;
};

// The test never deletes the thread; FreeOnTerminate does, once Sleep(500) ends.
TEST_F(ThreadTest, FreeOnTerminateDeletesTheThreadAfterOnTerminateRanOnTheMainThread) {
  std::atomic<bool> destroyed{false};
  std::thread::id onTerminateThread;
  (new SelfFreeingThread(destroyed, onTerminateThread))->Start();
  Clock::Advance(499);
  EXPECT_FALSE(destroyed);
  Clock::Advance(1);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(onTerminateThread, std::this_thread::get_id());
}

// The exception from the Synchronize closure is expected to come back to the worker and be caught
// there; the later throw escapes Execute and becomes FatalException.
class FailingThread : public TThread {
 public:
  FailingThread() : TThread(StartMode::Suspended) {}
  std::string caughtFromSynchronize;

 protected:
  void Execute() override {
    try {
      Synchronize([] { throw std::runtime_error("closure failed"); });
    } catch (const std::exception& error) {
      caughtFromSynchronize = error.what();
    }
    throw std::runtime_error("execute failed");
  }
};

TEST_F(ThreadTest, ErrorsReachTheWorkerAndFatalException) {
  FailingThread thread;
  thread.Start();
  // Settle runs the posted Synchronize closure on this thread, then WaitFor collects the worker.
  Clock::Settle();
  thread.WaitFor();
  EXPECT_EQ(thread.caughtFromSynchronize, "closure failed");
  ASSERT_TRUE(thread.FatalException());
  try {
    std::rethrow_exception(thread.FatalException());
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "execute failed");
  }
}

class CountingThread : public TThread {
 public:
  explicit CountingThread(std::atomic<int>& runs) : TThread(StartMode::Running), runs_(runs) {}

 protected:
  void Execute() override { ++runs_; }

 private:
  std::atomic<int>& runs_;
};

// Running mode starts Execute without Start; Settle lets that run happen, and the later Start must
// not add a second one.
TEST_F(ThreadTest, RunningModeStartsByItselfAndOnlyOnce) {
  std::atomic<int> runs{0};
  CountingThread thread(runs);
  Clock::Settle();
  thread.Start();  // already started: no second run
  thread.WaitFor();
  EXPECT_EQ(runs, 1);
}

}  // namespace
