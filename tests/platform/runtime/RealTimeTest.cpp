// On the real clock the loop waits in poll: for posted closures, for timers' deadlines and for
// watched descriptors. One process, no virtual time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/TThread.h"
#include "platform/TTimer.h"

using platform::Clock;
using platform::EventLoop;

namespace {

// Runs up to three rounds about 5 ms apart, each appending its index through Synchronize.
// Terminated is checked before each round, so a terminate stops the loop early.
class SynchronizingThread : public TThread {
 public:
  explicit SynchronizingThread(std::vector<int>& log) : TThread(StartMode::Suspended), log_(log) {}

 protected:
  void Execute() override {
    for (int i = 0; i < 3 && !Terminated(); ++i) {
      Sleep(5);
      Synchronize([this, i] { log_.push_back(i); });
    }
  }

 private:
  std::vector<int>& log_;
};

TEST(RealTimeLoop, TimersThreadsAndDescriptorsWakeTheLoop) {
  // Elapsed time below is read from Clock::NowMs, so the test stops if virtual time is on.
  ASSERT_FALSE(Clock::IsVirtual());
  auto& loop = EventLoop::Main();
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int readable = 0;
  // Each time the read end is readable, one byte is read, so the other thread's single write
  // counts exactly once.
  loop.WatchFd(pipeFds[0], [&] {
    char c;
    if (read(pipeFds[0], &c, 1) == 1) ++readable;
  });

  std::vector<int> synchronized;
  SynchronizingThread thread(synchronized);
  thread.Start();
  std::thread writer([&] { [[maybe_unused]] auto n = write(pipeFds[1], "x", 1); });

  int ticks = 0;
  const std::int64_t start = Clock::NowMs();
  TTimer timer;
  timer.SetInterval(20);
  timer.OnTimer = [&](TObject*) {
    // Quit on the third tick ends Run, which needs at least three 20 ms intervals.
    if (++ticks == 3) loop.Quit();
  };
  loop.Run();
  const std::int64_t elapsed = Clock::NowMs() - start;
  thread.WaitFor();
  writer.join();
  // After the thread and the writer are joined, one more pass runs any Synchronize closure or
  // descriptor callback still queued, so the checks see all of them.
  loop.ProcessPending();

  EXPECT_EQ(ticks, 3);
  EXPECT_GE(elapsed, 60) << "three 20 ms intervals";
  EXPECT_EQ(synchronized, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(readable, 1);
  loop.UnwatchFd(pipeFds[0]);
  close(pipeFds[0]);
  close(pipeFds[1]);
}

TEST(RealTimeLoop, TerminateCutsALongSleepShort) {
  const std::int64_t start = Clock::NowMs();
  {
    class Sleeper : public TThread {
     public:
      Sleeper() : TThread(StartMode::Suspended) {}
      // Terminate comes before WaitFor, since waiting alone would block for the full minute of
      // Sleep.
      ~Sleeper() override {
        Terminate();
        WaitFor();
      }
      void Execute() override { Sleep(60'000); }
    } sleeper;
    sleeper.Start();
  }
  EXPECT_LT(Clock::NowMs() - start, 30'000) << "Terminate must cut the minute-long sleep short";
}

}  // namespace
