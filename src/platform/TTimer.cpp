/*
 * Wraps one main-loop timer. Each change of Interval or Enabled removes the old timer and, when
 * enabled with a non-zero interval, adds a new one that fires OnTimer.
 */
#include "platform/TTimer.h"

#include <algorithm>
#include <cstdint>

using platform::EventLoop;

TTimer::TTimer() { Restart(); }

TTimer::~TTimer() {
  if (timerId_ != 0) EventLoop::Main().RemoveTimer(timerId_);
}

void TTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Restart();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  Restart();
}

void TTimer::Restart() {
  auto& loop = EventLoop::Main();
  if (timerId_ != 0) loop.RemoveTimer(timerId_);
  timerId_ = 0;
  if (!enabled_ || interval_ == 0) return;
  // Clamped because the loop takes an int, so larger intervals run at INT32_MAX ms.
  timerId_ = loop.AddTimer(static_cast<int>(std::min<unsigned>(interval_, INT32_MAX)), [this] {
    if (OnTimer) OnTimer(this);
  });
}
