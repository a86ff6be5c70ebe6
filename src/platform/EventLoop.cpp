#include "platform/EventLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Clock.h"
#include "platform/WindowBackend.h"

namespace platform {

struct EventLoop::State {
  std::thread::id mainThread = std::this_thread::get_id();

  mutable std::mutex postedMutex;
  std::deque<Closure> posted;
  int wakeFd = -1;

  struct Timer {
    int intervalMs;
    std::int64_t deadline;
    std::shared_ptr<Closure> onTimer;  // shared: the callback may remove its own timer
  };
  std::map<TimerId, Timer> timers;  // ids grow, so map order is creation order

  // Ticks missed while the loop was busy are dropped, not queued (as window timers do).
  static void Fire(Timer& timer, std::int64_t nowMs) {
    timer.deadline += timer.intervalMs;
    if (timer.deadline <= nowMs) timer.deadline = nowMs + timer.intervalMs;
    auto onTimer = timer.onTimer;
    (*onTimer)();
  }
  TimerId nextTimerId = 1;

  struct Watch {
    int fd;
    std::shared_ptr<Closure> onReadable;
    std::function<bool()> hasBuffered;
  };
  std::vector<Watch> watches;

  std::atomic<int> quitRequests{0};
  std::function<bool()> modalDriver;
};

EventLoop& EventLoop::Main() {
  // Never destroyed: forms and timers that outlive main() still unregister from it.
  static EventLoop* const loop = new EventLoop;
  return *loop;
}

EventLoop::EventLoop() : state_(std::make_unique<State>()) {
  state_->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (state_->wakeFd < 0) std::perror("kelvane: eventfd for the main loop");
}

EventLoop::~EventLoop() {
  if (state_->wakeFd >= 0) close(state_->wakeFd);
}

bool EventLoop::IsMainThread() const { return std::this_thread::get_id() == state_->mainThread; }

void EventLoop::Post(Closure closure) {
  {
    std::lock_guard lock(state_->postedMutex);
    state_->posted.push_back(std::move(closure));
  }
  Wake();
  Clock::NotifyPosted();
}

bool EventLoop::HasPosted() const {
  std::lock_guard lock(state_->postedMutex);
  return !state_->posted.empty();
}

void EventLoop::Wake() {
  if (state_->wakeFd < 0) return;
  const std::uint64_t one = 1;
  // A full counter already means "wake up"; nothing is lost when this write fails.
  [[maybe_unused]] auto written = write(state_->wakeFd, &one, sizeof one);
}

// --- timers

EventLoop::TimerId EventLoop::AddTimer(int intervalMs, Closure onTimer) {
  assert(IsMainThread() && intervalMs >= 1);
  const TimerId id = state_->nextTimerId++;
  state_->timers.emplace(id, State::Timer{intervalMs, Clock::NowMs() + intervalMs,
                                          std::make_shared<Closure>(std::move(onTimer))});
  return id;
}

void EventLoop::RemoveTimer(TimerId id) {
  assert(IsMainThread());
  state_->timers.erase(id);
}

std::int64_t EventLoop::NextTimerDeadline() const {
  std::int64_t earliest = INT64_MAX;
  for (const auto& [id, timer] : state_->timers) earliest = std::min(earliest, timer.deadline);
  return earliest;
}

bool EventLoop::FireNextDueTimer(std::int64_t nowMs) {
  auto& timers = state_->timers;
  auto next = timers.end();
  for (auto it = timers.begin(); it != timers.end(); ++it)
    if (it->second.deadline <= nowMs &&
        (next == timers.end() || it->second.deadline < next->second.deadline))
      next = it;
  if (next == timers.end()) return false;
  State::Fire(next->second, nowMs);
  return true;
}

// --- file descriptors

void EventLoop::WatchFd(int fd, Closure onReadable, std::function<bool()> hasBuffered) {
  assert(IsMainThread());
  UnwatchFd(fd);
  state_->watches.push_back(
      {fd, std::make_shared<Closure>(std::move(onReadable)), std::move(hasBuffered)});
}

void EventLoop::UnwatchFd(int fd) {
  std::erase_if(state_->watches, [fd](const State::Watch& w) { return w.fd == fd; });
}

// --- turns

namespace {

void DrainWakeFd(int fd) {
  std::uint64_t count;
  while (read(fd, &count, sizeof count) > 0) {
  }
}

}  // namespace

void EventLoop::RunOnce(int maxWaitMs) {
  assert(IsMainThread());
  auto& s = *state_;
  int timeout = maxWaitMs;
  auto shorten = [&timeout](std::int64_t ms) {
    const int clipped = static_cast<int>(std::clamp<std::int64_t>(ms, 0, INT_MAX));
    timeout = timeout < 0 ? clipped : std::min(timeout, clipped);
  };
  if (HasPosted() || s.quitRequests > 0) shorten(0);
  for (const auto& watch : s.watches)
    if (watch.hasBuffered && watch.hasBuffered()) shorten(0);
  // On virtual time only Advance moves time, so timers never end a wait.
  if (!Clock::IsVirtual() && !s.timers.empty()) shorten(NextTimerDeadline() - Clock::NowMs());

  std::vector<pollfd> fds;
  fds.push_back({s.wakeFd, POLLIN, 0});
  for (const auto& watch : s.watches) fds.push_back({watch.fd, POLLIN, 0});
  int ready = poll(fds.data(), fds.size(), timeout);
  if (ready < 0 && errno != EINTR) std::perror("kelvane: poll in the main loop");
  if (ready > 0 && (fds[0].revents & POLLIN)) DrainWakeFd(s.wakeFd);
  ProcessPending();
}

void EventLoop::ProcessPending() {
  assert(IsMainThread());
  auto& s = *state_;

  // Watched descriptors: copy the list, a callback may change it.
  if (!s.watches.empty()) {
    std::vector<pollfd> fds;
    for (const auto& watch : s.watches) fds.push_back({watch.fd, POLLIN, 0});
    poll(fds.data(), fds.size(), 0);
    auto watches = s.watches;
    for (std::size_t i = 0; i < watches.size(); ++i) {
      const bool readable = (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
      if (readable || (watches[i].hasBuffered && watches[i].hasBuffered()))
        (*watches[i].onReadable)();
    }
  }

  // Posted closures: what is queued now; closures posted meanwhile wait for the next turn, so a
  // closure that posts itself cannot starve the loop.
  std::deque<Closure> batch;
  {
    std::lock_guard lock(s.postedMutex);
    batch.swap(s.posted);
  }
  while (!batch.empty()) {
    Closure closure = std::move(batch.front());
    batch.pop_front();
    try {
      closure();
    } catch (...) {
      // The error goes to whoever runs the loop; the closures behind it still run later.
      std::lock_guard lock(s.postedMutex);
      s.posted.insert(s.posted.begin(), std::make_move_iterator(batch.begin()),
                      std::make_move_iterator(batch.end()));
      throw;
    }
  }

  if (!Clock::IsVirtual()) {
    const std::int64_t now = Clock::NowMs();
    // Each timer due now fires once; a timer whose next deadline is due again waits a turn.
    std::vector<TimerId> due;
    for (const auto& [id, timer] : s.timers)
      if (timer.deadline <= now) due.push_back(id);
    for (TimerId id : due) {
      auto it = s.timers.find(id);
      if (it != s.timers.end())
        State::Fire(it->second, now);  // else removed by an earlier callback
    }
  }
}

void EventLoop::Run() {
  assert(IsMainThread());
  while (state_->quitRequests == 0) RunOnce(-1);
  --state_->quitRequests;
}

void EventLoop::Quit() {
  ++state_->quitRequests;
  Wake();
}

void EventLoop::SetModalDriver(std::function<bool()> driver) {
  state_->modalDriver = std::move(driver);
}

bool EventLoop::RunUntil(const std::function<bool()>& done) {
  assert(IsMainThread());
  const bool headless = WindowBackend::IsHeadless();
  while (!done()) {
    if (!headless) {
      RunOnce(-1);
      continue;
    }
    // Nobody can answer a headless dialog but the driver.
    if (Clock::IsVirtual())
      Clock::Settle();
    else
      ProcessPending();
    if (done()) break;
    if (!state_->modalDriver || !state_->modalDriver()) return false;
  }
  return true;
}

}  // namespace platform
