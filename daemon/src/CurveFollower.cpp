#include "CurveFollower.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {

CurveFollower::CurveFollower(ControlTuning tuning) : tuning_(tuning) {}

int CurveFollower::Ramp(int from, int to, std::chrono::milliseconds tickLength) const {
  const double seconds = std::chrono::duration<double>(tickLength).count();
  auto stepAt = [seconds](double perSecond) {
    return std::max(1, static_cast<int>(std::lround(perSecond * seconds)));
  };
  if (to > from)
    return std::min(to, from + stepAt(std::max(tuning_.rampPerSecond, kRisingRampFloor)));
  int ramped = std::max(to, from - stepAt(tuning_.rampPerSecond));
  // A fan asked to stop does not crawl below its minimal duty first: it stops.
  if (to == 0 && ramped <= tuning_.minimalDuty) ramped = 0;
  return ramped;
}

void CurveFollower::WatchForStall(const TickInput& input, int applied) {
  if (!input.rpm) return;
  if (*input.rpm > 0) {
    zeroRpmFor_ = std::chrono::milliseconds(0);
    kickedForStall_ = false;
    stalled_ = false;
    return;
  }
  if (applied <= tuning_.stopDuty || input.now < kickUntil_) return;
  zeroRpmFor_ += input.tickLength;
  if (zeroRpmFor_ < tuning_.stallAfter) return;
  zeroRpmFor_ = std::chrono::milliseconds(0);
  if (!kickedForStall_) {
    kickedForStall_ = true;
    kickUntil_ = input.now + tuning_.kickLength;
  } else {
    stalled_ = true;
  }
}

TickOutcome CurveFollower::Tick(const TickInput& input, const Curve& curve) {
  TickOutcome outcome;

  // The fan's answer to what was written last tick.
  if (lastApplied_ >= 0) WatchForStall(input, lastApplied_);

  if (input.sourceTemperature) {
    unreadFor_ = std::chrono::milliseconds(0);
    const double reading = *input.sourceTemperature;
    if (!followed_ || reading >= *followed_ || reading <= *followed_ - tuning_.hysteresis)
      followed_ = reading;
  } else {
    unreadFor_ += input.tickLength;
  }
  outcome.lostSource = unreadFor_ >= tuning_.lostAfter;
  outcome.stalled = stalled_;
  // Without a reading the override holds: a source that stops reading while over its limit is
  // no reason to slow the fan.
  if (input.criticalExcess) {
    if (*input.criticalExcess > 0)
      critical_ = true;
    else if (*input.criticalExcess <= -kCriticalHysteresis)
      critical_ = false;
  }
  outcome.critical = critical_;

  if (followed_) {
    const int target = std::clamp(curve(static_cast<int>(std::lround(*followed_))), 0, kFullDuty);
    rampedDuty_ = rampedDuty_ ? Ramp(*rampedDuty_, target, input.tickLength) : target;
  }
  // With no reading yet there is nothing to follow: full duty is the safe answer.
  int duty = rampedDuty_.value_or(kFullDuty);
  if (outcome.lostSource || outcome.stalled || outcome.critical) {
    duty = kFullDuty;
    // Leaving the failsafe, the curve takes over from full duty, ramping down.
    rampedDuty_ = kFullDuty;
  }

  if (lastApplied_ == 0 && duty > 0 && !outcome.critical)
    kickUntil_ = input.now + tuning_.kickLength;
  if (input.now < kickUntil_ && duty > 0 && !outcome.critical) {
    duty = std::max(duty, tuning_.startDuty);
    outcome.kicking = true;
  }

  outcome.duty = duty;
  lastApplied_ = duty;
  return outcome;
}

}  // namespace kelvaned
