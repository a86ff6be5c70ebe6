// A main-loop timer with the class library's shape: Interval, Enabled, OnTimer.
#pragma once

#include "platform/EventLoop.h"
#include "platform/Types.h"

class TTimer : public TObject {
 public:
  TTimer();
  ~TTimer() override;
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  // Milliseconds between ticks (default 1000); 0 keeps the timer from running. Restarts it.
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);
  // Default true; a running timer restarts its interval when enabled again.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Called on the main thread at every tick while Enabled and Interval > 0 and assigned.
  TNotifyEvent OnTimer;

 private:
  void Restart();
  unsigned interval_ = 1000;
  bool enabled_ = true;
  platform::EventLoop::TimerId timerId_ = 0;
};
