// A worker thread with the class library's shape. Work that touches windows, widgets or the
// program's model goes to the main thread through Synchronize, which waits until it has run.
// On virtual time (Clock::UseVirtualTime) Sleep follows the virtual clock and Clock::Advance
// runs the thread deterministically.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/Types.h"

class TThread : public TObject {
 public:
  enum class StartMode { Running, Suspended };

  // Suspended: nothing runs until Start (or Resume). Running: starts at the main loop's next
  // turn, once the derived object is complete.
  explicit TThread(StartMode mode);
  explicit TThread(bool createSuspended)
      : TThread(createSuspended ? StartMode::Suspended : StartMode::Running) {}
  // Terminates and waits for the thread when it still runs (never from the thread itself).
  // By then the derived part is gone, so a derived class whose Execute may still be running
  // calls Terminate() and WaitFor() in its own destructor.
  ~TThread() override;
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a suspended thread; a thread starts only once, later calls do nothing.
  void Start();
  void Resume() { Start(); }
  // Sets Terminated and cuts a running Sleep short. Execute must look at Terminated itself.
  void Terminate();
  bool Terminated() const;
  // Blocks until Execute has returned. On the main thread, closures (Synchronize) keep running
  // meanwhile. Must not be called on a FreeOnTerminate thread or from the thread itself. On
  // virtual time a thread asleep on the clock wakes only by Advance or Terminate.
  void WaitFor();
  // True once Execute has returned (or the thread was never started and is being destroyed).
  bool Finished() const;

  // When set before the thread ends, the thread deletes itself after Execute (and OnTerminate).
  bool FreeOnTerminate = false;
  // Runs on the main thread after Execute has returned.
  TNotifyEvent OnTerminate;
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const;

 protected:
  // The thread's work; runs on the worker thread.
  virtual void Execute() = 0;
  // Runs `closure` on the main thread and waits for it; its exception is rethrown here. Called on
  // the main thread it just runs the closure.
  void Synchronize(const std::function<void()>& closure);
  // Sleeps `ms` on the platform clock; returns early when Terminate is called.
  void Sleep(int ms);

 private:
  struct State;
  static void Run(TThread* self);
  std::shared_ptr<State> state_;
};
