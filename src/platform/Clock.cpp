#include "platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <vector>

#include "platform/EventLoop.h"

namespace platform {

namespace {

// Everything the clock shares with worker threads sits under one lock and one condition:
// there are only a handful of threads, so waking all waiters on a change is cheap and keeps the
// rules in one place.
struct ClockState {
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<bool> isVirtual{false};
  std::atomic<std::int64_t> virtualNow{0};
  // Virtual time: workers that run now (not asleep, not waiting for the main thread, not ended).
  int busyWorkers = 0;
  struct Sleeper {
    std::int64_t deadline;
    Clock::SleepToken* token;
  };
  std::vector<Sleeper> sleepers;
};

ClockState& State() {
  // Never destroyed: threads may still be ending while statics go away.
  static ClockState* const state = new ClockState;
  return *state;
}

std::int64_t RealNowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t EarliestSleeperLocked(const ClockState& state) {
  std::int64_t earliest = INT64_MAX;
  for (const auto& sleeper : state.sleepers) earliest = std::min(earliest, sleeper.deadline);
  return earliest;
}

}  // namespace

std::int64_t Clock::NowMs() {
  auto& state = State();
  return state.isVirtual ? state.virtualNow.load() : RealNowMs();
}

void Clock::UseVirtualTime() { State().isVirtual = true; }

bool Clock::IsVirtual() { return State().isVirtual; }

void Clock::Settle() {
  auto& state = State();
  auto& loop = EventLoop::Main();
  assert(state.isVirtual && loop.IsMainThread());
  for (;;) {
    loop.ProcessPending();
    std::unique_lock lock(state.mutex);
    if (state.busyWorkers == 0 && !loop.HasPosted()) return;
    state.changed.wait(lock, [&] { return state.busyWorkers == 0 || loop.HasPosted(); });
  }
}

void Clock::Advance(std::int64_t ms) {
  auto& state = State();
  auto& loop = EventLoop::Main();
  assert(state.isVirtual && loop.IsMainThread() && ms >= 0);
  const std::int64_t target = state.virtualNow + ms;
  Settle();
  for (;;) {
    std::int64_t sleeperAt;
    {
      std::lock_guard lock(state.mutex);
      sleeperAt = EarliestSleeperLocked(state);
    }
    const std::int64_t timerAt = loop.NextTimerDeadline();
    const std::int64_t next = std::min(sleeperAt, timerAt);
    if (next > target) break;
    state.virtualNow = std::max(state.virtualNow.load(), next);
    // At one instant, threads run before timers, as a thread woken by the system tends to
    // reach the main loop's queue before the loop's own timer check.
    if (sleeperAt <= timerAt) {
      // One sleeper at a time, the one that went to sleep first, so that two threads due at the
      // same moment always take their turns in the same order. It counts as busy until it
      // sleeps again, waits for the main thread or ends.
      std::lock_guard lock(state.mutex);
      auto first =
          std::find_if(state.sleepers.begin(), state.sleepers.end(),
                       [&](const ClockState::Sleeper& s) { return s.deadline == sleeperAt; });
      first->token->woken_ = true;
      ++state.busyWorkers;
      state.sleepers.erase(first);
      state.changed.notify_all();
    } else {
      loop.FireNextDueTimer(state.virtualNow);
    }
    Settle();
  }
  state.virtualNow = std::max(state.virtualNow.load(), target);
  Settle();
}

void Clock::SleepToken::Interrupt() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (interrupted_) return;
  interrupted_ = true;
  if (sleeping_ && !woken_ && state.isVirtual) {
    std::erase_if(state.sleepers, [this](const ClockState::Sleeper& s) { return s.token == this; });
    ++state.busyWorkers;
  }
  state.changed.notify_all();
}

bool Clock::SleepToken::Interrupted() const {
  std::lock_guard lock(State().mutex);
  return interrupted_;
}

void Clock::Sleep(std::int64_t ms, SleepToken& token) {
  auto& state = State();
  std::unique_lock lock(state.mutex);
  if (token.interrupted_) return;
  if (!state.isVirtual) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max<std::int64_t>(ms, 0));
    state.changed.wait_until(lock, deadline, [&] { return token.interrupted_; });
    return;
  }
  token.sleeping_ = true;
  token.woken_ = false;
  state.sleepers.push_back({state.virtualNow + std::max<std::int64_t>(ms, 0), &token});
  --state.busyWorkers;
  state.changed.notify_all();
  state.changed.wait(lock, [&] { return token.woken_ || token.interrupted_; });
  token.sleeping_ = false;
  token.woken_ = false;
}

void Clock::WorkerStarted() {
  auto& state = State();
  if (!state.isVirtual) return;
  std::lock_guard lock(state.mutex);
  ++state.busyWorkers;
}

void Clock::WorkerEnded() {
  auto& state = State();
  if (!state.isVirtual) return;
  std::lock_guard lock(state.mutex);
  --state.busyWorkers;
  assert(state.busyWorkers >= 0);
  state.changed.notify_all();
}

void Clock::RunOnMainThreadAndWait(const std::function<void()>& closure) {
  auto& loop = EventLoop::Main();
  if (loop.IsMainThread()) {
    closure();
    return;
  }
  auto& state = State();
  bool done = false;
  std::exception_ptr error;
  loop.Post([&] {
    try {
      closure();
    } catch (...) {
      error = std::current_exception();
    }
    std::lock_guard lock(state.mutex);
    // The worker runs again from here on, so Settle must wait for it before time moves on.
    if (state.isVirtual) ++state.busyWorkers;
    done = true;
    state.changed.notify_all();
  });
  std::unique_lock lock(state.mutex);
  // Idle only once the closure is queued: Settle never sees a moment with neither.
  if (state.isVirtual) --state.busyWorkers;
  state.changed.notify_all();
  state.changed.wait(lock, [&] { return done; });
  lock.unlock();
  if (error) std::rethrow_exception(error);
}

void Clock::NotifyPosted() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  state.changed.notify_all();
}

}  // namespace platform
