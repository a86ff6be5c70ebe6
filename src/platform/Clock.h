// The platform clock: monotonic milliseconds, either real or virtual. In virtual time nothing
// moves until Advance, which runs every timer, sleeping worker thread and posted closure that
// falls due, in time order, so a scenario replays the same way every time.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

class Clock {
 public:
  // Milliseconds on the platform clock (monotonic; the origin means nothing).
  static std::int64_t NowMs();

  // Switches to virtual time; call before any timer or thread starts. Idempotent.
  static void UseVirtualTime();
  // True once UseVirtualTime was called.
  static bool IsVirtual();

  // Virtual time only, main thread only: moves the clock forward by `ms`, firing timers at their
  // deadlines and waking TThread::Sleep at theirs; at each step it waits until every woken worker
  // has gone back to sleep, finished or blocked in Synchronize (whose closure then runs here),
  // and runs posted closures and pending repaints. Advance(0) just settles the present moment.
  static void Advance(std::int64_t ms);

  // Runs posted closures and waits for busy workers until everything is quiet at the present
  // virtual moment (what Advance does between steps). Virtual time only, main thread only.
  static void Settle();

  // --- For TThread: the worker threads virtual time waits for.

  // Wakes a sleeping worker early, for good (Terminate uses it).
  class SleepToken {
   public:
    // Any thread. Every later Sleep with this token returns at once.
    void Interrupt();
    bool Interrupted() const;

   private:
    friend class Clock;
    bool interrupted_ = false;  // guarded by the clock's lock
    bool woken_ = false;        // virtual time: Advance reached the deadline
    bool sleeping_ = false;
  };

  // Sleeps `ms` on the platform clock unless `token` is interrupted first.
  static void Sleep(std::int64_t ms, SleepToken& token);
  // A worker thread is about to run / has ended (virtual time counts busy workers).
  static void WorkerStarted();
  static void WorkerEnded();
  // Runs `closure` on the main thread and waits for it; the worker counts as idle meanwhile.
  static void RunOnMainThreadAndWait(const std::function<void()>& closure);
  // EventLoop tells waiters that a closure was posted.
  static void NotifyPosted();
};

}  // namespace platform
