/*
 * Runs a derived class's Execute on its own std::thread, keeping the bookkeeping in a State shared
 * by the object and its worker. Run records any exception, fires OnTerminate on the main thread,
 * marks the state finished, and wakes the waiters and the main loop. With FreeOnTerminate it then
 * deletes the object while still holding the State. On the main thread, WaitFor keeps draining the
 * loop, so a worker blocked in Synchronize still gets its closure run.
 */
#include "platform/TThread.h"

#include <atomic>
#include <cassert>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

#include "platform/Clock.h"
#include "platform/EventLoop.h"

using platform::Clock;
using platform::EventLoop;

// Shared between the object and its worker, so the worker can finish its bookkeeping even when
// the object deletes itself (FreeOnTerminate).
struct TThread::State {
  std::thread worker;
  Clock::SleepToken sleep;
  std::atomic<bool> started{false};
  std::atomic<bool> terminated{false};
  mutable std::mutex mutex;
  std::condition_variable finishedChanged;
  bool finished = false;
  std::exception_ptr fatal;
};

TThread::TThread(StartMode mode) : state_(std::make_shared<State>()) {
  if (mode == StartMode::Suspended) return;
  // The derived part of the object does not exist yet, so Execute cannot run from here: the
  // thread starts at the main loop's next turn, when construction is over.
  std::weak_ptr<State> weak = state_;
  // If the object is destroyed before the loop reaches this, the lock fails and the stale `this`
  // is never touched.
  EventLoop::Main().Post([this, weak] {
    if (weak.lock()) Start();
  });
}

TThread::~TThread() {
  if (state_->worker.joinable()) {
    // A thread cannot join itself.
    assert(state_->worker.get_id() != std::this_thread::get_id());
    Terminate();
    WaitFor();
    state_->worker.join();
  }
}

void TThread::Start() {
  // The exchange lets only the first caller start the worker, whether that is the posted start or
  // a direct Start.
  if (state_->started.exchange(true)) return;
  Clock::WorkerStarted();
  state_->worker = std::thread(&TThread::Run, this);
}

void TThread::Run(TThread* self) {
  // This local copy keeps the State alive after `delete self` below.
  std::shared_ptr<State> state = self->state_;
  std::exception_ptr fatal;
  try {
    self->Execute();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kelvane: a worker thread ended with an error: %s\n", error.what());
    fatal = std::current_exception();
  } catch (...) {
    std::fprintf(stderr, "kelvane: a worker thread ended with an unknown error\n");
    fatal = std::current_exception();
  }
  {
    std::lock_guard lock(state->mutex);
    state->fatal = fatal;
  }
  if (self->OnTerminate) {
    try {
      Clock::RunOnMainThreadAndWait([self] { self->OnTerminate(self); });
    } catch (const std::exception& error) {
      std::fprintf(stderr, "kelvane: a thread's OnTerminate failed: %s\n", error.what());
    }
  }
  // Read before finished is set, because an owner that sees finished may destroy the object at
  // once.
  const bool freeSelf = self->FreeOnTerminate;
  {
    std::lock_guard lock(state->mutex);
    state->finished = true;
  }
  state->finishedChanged.notify_all();
  EventLoop::Main().Wake();
  if (freeSelf) {
    // Detaching first leaves the worker unjoinable, so the destructor that runs inside delete
    // skips Terminate, WaitFor and join.
    state->worker.detach();
    delete self;
  }
  Clock::WorkerEnded();
}

void TThread::Terminate() {
  state_->terminated = true;
  state_->sleep.Interrupt();
}

bool TThread::Terminated() const { return state_->terminated; }

void TThread::WaitFor() {
  assert(!FreeOnTerminate);
  if (!state_->started) return;
  assert(state_->worker.get_id() != std::this_thread::get_id());
  auto& loop = EventLoop::Main();
  std::unique_lock lock(state_->mutex);
  if (!loop.IsMainThread()) {
    state_->finishedChanged.wait(lock, [this] { return state_->finished; });
    return;
  }
  // The worker may be waiting in Synchronize for this very thread, so keep running closures.
  while (!state_->finished) {
    lock.unlock();
    loop.ProcessPending();
    lock.lock();
    // The 10 ms timeout bounds how long a closure posted during the wait waits for ProcessPending.
    state_->finishedChanged.wait_for(lock, std::chrono::milliseconds(10),
                                     [this] { return state_->finished; });
  }
}

bool TThread::Finished() const {
  std::lock_guard lock(state_->mutex);
  return state_->finished;
}

std::exception_ptr TThread::FatalException() const {
  std::lock_guard lock(state_->mutex);
  return state_->fatal;
}

void TThread::Synchronize(const std::function<void()>& closure) {
  Clock::RunOnMainThreadAndWait(closure);
}

void TThread::Sleep(int ms) { Clock::Sleep(ms, state_->sleep); }
