// A main-loop timer that calls OnTick a fixed number of times, or until stopped. It runs on the
// platform clock, so tests drive it with virtual time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/TTimer.h"
#include "platform/Types.h"

namespace gs {

class TimeLine : public TObject {
 public:
  using TickEvent = std::function<void(TimeLine* sender)>;

  // RepeatCount for a time line that ticks until stopped.
  static constexpr std::uint32_t kEndless = UINT32_MAX;

  // Stopped, interval 1000 ms, RepeatCount 1.
  TimeLine();
  ~TimeLine() override;
  TimeLine(const TimeLine&) = delete;
  TimeLine& operator=(const TimeLine&) = delete;

  unsigned Interval() const { return timer_.Interval(); }
  void SetInterval(unsigned ms) { timer_.SetInterval(ms); }
  // With n, OnTick runs n - 1 times and the n-th timer tick stops the time line (none for 1).
  std::uint32_t RepeatCount() const { return repeatCount_; }
  void SetRepeatCount(std::uint32_t count) { repeatCount_ = count; }
  std::uint32_t TickCount() const { return tickCount_; }
  bool Running() const { return timer_.Enabled(); }

  // Resets TickCount and lets the timer run.
  void Start();
  void Stop();

  TickEvent OnTick;

 private:
  void Tick();

  TTimer timer_;
  std::uint32_t repeatCount_ = 1;
  std::uint32_t tickCount_ = 0;
};

}  // namespace gs
