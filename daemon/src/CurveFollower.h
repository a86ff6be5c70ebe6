#pragma once
// What one control does each tick, apart from any hardware: it follows its curve over the source
// temperature with hysteresis on the way down and a ramp limit, gives a fan leaving 0 a start
// kick, and goes to full duty on a stalled fan, a lost source or a source over its critical limit.
//
//   state        | enters when                                  | duty
//   -------------+----------------------------------------------+--------------------------
//   following    | start; source reads again; fan turns again;  | curve, ramped
//                | source back below its limit by 5 degrees     |
//   kicking      | duty leaves 0, or a first stall suspicion    | start duty for kick length
//   stalled      | 0 rpm for stall time again after a kick      | full, until the fan turns
//   lost source  | no source temperature for the lost time      | full, until it reads again
//   critical     | a source above its critical limit            | full at once, no ramp
//
// Rising is never slower than kRisingRampFloor, whatever the ramp: a slow ramp is for quiet
// falls, and a fan must not take minutes to answer heat.

#include <chrono>
#include <functional>
#include <optional>

namespace kelvaned {

constexpr int kFullDuty = 255;
// Duty steps per second (10 % of full duty): a rising duty reaches full within 10 s.
constexpr double kRisingRampFloor = 25.5;
// Degrees below its limit a source must fall before a control leaves the critical override. Fixed
// rather than the control's hysteresis, which may be 0 and would let the fan flap at the limit.
constexpr double kCriticalHysteresis = 5.0;

struct ControlTuning {
  double hysteresis = 2.0;      // degrees the source must fall before the duty follows
  double rampPerSecond = 25.5;  // duty steps per second (10 % of full duty), at least the floor up
  int startDuty = kFullDuty;    // what a fan leaving 0 gets
  std::chrono::milliseconds kickLength{2000};
  int stopDuty = 0;     // at or below this a fan may read 0 rpm
  int minimalDuty = 0;  // the lowest running duty (fan stop goes to 0 directly)
  std::chrono::milliseconds stallAfter{3000};  // of 0 rpm before a kick, and again before stalled
  std::chrono::milliseconds lostAfter{3000};   // without a source reading before full duty
};

struct TickInput {
  std::optional<double> sourceTemperature;  // none when a source failed to read
  std::optional<int> rpm;                   // none when the control has no tachometer
  std::chrono::milliseconds now{0};         // a monotonic clock
  std::chrono::milliseconds tickLength{1000};
  // Degrees the source hottest against its critical limit is above it (negative: below); none
  // when no source read.
  std::optional<double> criticalExcess;
};

struct TickOutcome {
  int duty = kFullDuty;  // what to write to the output
  bool kicking = false;
  bool stalled = false;
  bool lostSource = false;
  bool critical = false;
  friend bool operator==(const TickOutcome&, const TickOutcome&) = default;
};

class CurveFollower {
 public:
  // The curve: whole degrees to duty 0..255, with the service's minimal duty and fan stop.
  using Curve = std::function<int(int temperature)>;

  explicit CurveFollower(ControlTuning tuning);

  TickOutcome Tick(const TickInput& input, const Curve& curve);

  const ControlTuning& Tuning() const { return tuning_; }
  void SetTuning(const ControlTuning& tuning) { tuning_ = tuning; }
  // The temperature the curve follows (after hysteresis), if there has been one.
  std::optional<double> FollowedTemperature() const { return followed_; }

 private:
  int Ramp(int from, int to, std::chrono::milliseconds tickLength) const;
  void WatchForStall(const TickInput& input, int applied);

  ControlTuning tuning_;
  std::optional<double> followed_;
  std::optional<int> rampedDuty_;           // the curve's duty after the ramp limit
  int lastApplied_ = -1;                    // the duty written last tick (-1: none yet)
  std::chrono::milliseconds unreadFor_{0};  // since the source last read, in whole ticks
  std::chrono::milliseconds zeroRpmFor_{0};
  bool critical_ = false;
  bool kickedForStall_ = false;
  bool stalled_ = false;
  std::chrono::milliseconds kickUntil_{-1};
};

}  // namespace kelvaned
