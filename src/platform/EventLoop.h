// The main thread's event loop: closures posted from any thread, millisecond timers on the
// platform clock, and file descriptors (the X connection, the instance socket) watched with poll.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class EventLoop {
 public:
  using TimerId = std::uint64_t;
  using Closure = std::function<void()>;

  // The one loop of the process; it belongs to the thread that first asked for it.
  static EventLoop& Main();

  // Any thread: queues `closure` to run on the main thread in posting order and wakes the loop.
  void Post(Closure closure);
  // True when called on the loop's thread.
  bool IsMainThread() const;

  // Main thread: a repeating timer; first fires `intervalMs` (>= 1) after now. Returns its id.
  TimerId AddTimer(int intervalMs, Closure onTimer);
  // Main thread: stops a timer; unknown ids are ignored. Safe from inside any timer callback.
  void RemoveTimer(TimerId id);
  // Deadline (platform clock) of the earliest timer, or INT64_MAX when none runs.
  std::int64_t NextTimerDeadline() const;
  // Main thread: fires the earliest timer if it is due at `nowMs`; returns whether one fired.
  bool FireNextDueTimer(std::int64_t nowMs);

  // Main thread: calls `onReadable` on the main thread whenever `fd` can be read (one per fd).
  // `hasBuffered` tells of input already read into a library's buffer (Xlib's event queue),
  // which poll cannot see; the loop then calls `onReadable` without waiting. It is asked before
  // every wait, which is also the moment for such a library to flush its output.
  void WatchFd(int fd, Closure onReadable, std::function<bool()> hasBuffered = {});
  void UnwatchFd(int fd);

  // Runs until Quit; returns at once when Quit was already requested. Nested runs are allowed.
  void Run();
  // Ends the innermost Run (any thread).
  void Quit();
  // One turn without waiting: readable fds, posted closures, due timers (real time only).
  void ProcessPending();
  // One turn, waiting up to `maxWaitMs` (-1 = until something happens) for work first.
  void RunOnce(int maxWaitMs);
  // True when closures are queued.
  bool HasPosted() const;
  // Wakes a waiting RunOnce (any thread).
  void Wake();

  // Headless modal dialogs cannot wait for a user: ShowModal calls this driver once per turn
  // (the scenario player feeds its next script line). It returns false when it has nothing
  // more to give, and the dialog is then cancelled instead of hanging.
  void SetModalDriver(std::function<bool()> driver);
  // Runs turns until `done()` holds (the modal loop of dialogs). Returns false if it gave up
  // because a headless driver ran dry or was missing.
  bool RunUntil(const std::function<bool()>& done);

  ~EventLoop();

 private:
  EventLoop();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
