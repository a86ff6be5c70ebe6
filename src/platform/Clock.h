// The platform clock: monotonic milliseconds, either real or virtual. In virtual time nothing
// moves until Advance, which runs every timer, sleeping worker thread and posted closure that
// falls due, in time order, so a scenario replays the same way every time.
#pragma once

#include <cstdint>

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
};

}  // namespace platform
