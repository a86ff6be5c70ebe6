#include "FanPhysics.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace kelvaned {
namespace {

constexpr int kFullDuty = 255;
constexpr int kFullSpeedMode = 0;
constexpr int kManual = 1;
// A coasting fan slower than this gives the tach too few pulses to count: it reads standing.
constexpr double kStandstillRpm = 50;
constexpr double kNoiseShare = 0.01;

double Percent(int duty) { return duty * 100.0 / kFullDuty; }

// The speed a turning fan settles at with `percent` of full duty.
double CurveRpm(const FanTraits& fan, double percent) {
  if (fan.curve.empty()) return fan.topRpm * percent / 100.0;
  const auto& first = fan.curve.front();
  if (percent <= first.first) return first.first > 0 ? first.second * percent / first.first : 0;
  auto previous = first;
  for (const auto& point : fan.curve) {
    if (percent <= point.first)
      return previous.second + (point.second - previous.second) * (percent - previous.first) /
                                   (point.first - previous.first);
    previous = point;
  }
  if (previous.first >= 100) return previous.second;
  return previous.second +
         (fan.topRpm - previous.second) * (percent - previous.first) / (100 - previous.first);
}

// The speed a turning fan or pump settles at with `duty` on its output.
double SettledSpeed(const FanTraits& fan, int duty) {
  if (fan.kind == FanKind::Nothing) return 0;
  const double rpm = CurveRpm(fan, Percent(std::clamp(duty, 0, kFullDuty)));
  return fan.kind == FanKind::Pump ? std::max(fan.floorRpm, rpm) : rpm;
}

}  // namespace

FanTraits FanTraits::Fan(std::size_t output, double startPercent, double stopPercent,
                         double topRpm) {
  FanTraits fan;
  fan.output = output;
  fan.startPercent = startPercent;
  fan.stopPercent = stopPercent;
  fan.topRpm = topRpm;
  return fan;
}

FanTraits FanTraits::Pump(std::size_t output, double floorRpm, double topRpm) {
  FanTraits pump;
  pump.kind = FanKind::Pump;
  pump.output = output;
  pump.floorRpm = floorRpm;
  pump.topRpm = topRpm;
  return pump;
}

FanTraits FanTraits::Empty() {
  FanTraits nothing;
  nothing.kind = FanKind::Nothing;
  nothing.topRpm = 0;
  return nothing;
}

FanPhysics::FanPhysics(std::vector<OutputTraits> outputs, std::vector<FanTraits> fans,
                       std::optional<std::uint32_t> noiseSeed) {
  for (const OutputTraits& traits : outputs) {
    OutputState output;
    output.duty = std::clamp(traits.duty, 0, kFullDuty);
    output.mode = traits.mode;
    output.traits = traits;
    outputs_.push_back(output);
  }
  for (FanTraits& traits : fans) {
    assert((traits.kind == FanKind::Nothing || traits.output < outputs_.size()) &&
           "a fan is wired to an output the board does not have");
    assert((traits.kind != FanKind::Fan || traits.stopPercent < traits.startPercent) &&
           "a fan's stop duty lies below its start duty");
    assert(traits.lagSeconds > 0 && "a fan's lag is a positive time constant");
    assert(std::is_sorted(traits.curve.begin(), traits.curve.end()) && "a curve's points ascend");
    FanState fan;
    fan.traits = std::move(traits);
    fans_.push_back(std::move(fan));
  }
  if (noiseSeed) noise_.emplace(*noiseSeed);
}

void FanPhysics::WriteDuty(std::size_t output, int duty) {
  outputs_.at(output).duty = std::clamp(duty, 0, kFullDuty);
}

void FanPhysics::WriteMode(std::size_t output, int mode) { outputs_.at(output).mode = mode; }

int FanPhysics::AppliedDuty(std::size_t output) const {
  const OutputState& state = outputs_.at(output);
  if (state.mode == kFullSpeedMode) return kFullDuty;
  if (state.mode == kManual) return state.duty;
  const FirmwareCurve& firmware = state.traits.firmware;
  if (firmware.idleBelowCelsius && state.temperature < *firmware.idleBelowCelsius) return 0;
  const double rise = std::max(0.0, state.temperature - firmware.fromCelsius);
  return std::clamp(static_cast<int>(firmware.baseDuty + rise * firmware.dutyPerDegree), 0,
                    kFullDuty);
}

void FanPhysics::SetTemperature(std::size_t output, double celsius) {
  outputs_.at(output).temperature = celsius;
}

void FanPhysics::SetStalled(std::size_t fan, bool stalled) { fans_.at(fan).stalled = stalled; }

double FanPhysics::SettledRpm(std::size_t fan, int duty) const {
  return SettledSpeed(fans_.at(fan).traits, duty);
}

// A standing fan starts at its start duty; a turning one keeps turning down to its stop duty.
void FanPhysics::UpdateTurning(FanState& fan) const {
  if (fan.stalled || fan.traits.kind == FanKind::Nothing) {
    fan.turning = false;
    return;
  }
  if (fan.traits.kind == FanKind::Pump) {
    fan.turning = true;
    return;
  }
  const double percent = Percent(AppliedDuty(fan.traits.output));
  if (!fan.turning && percent >= fan.traits.startPercent) fan.turning = true;
  if (fan.turning && percent < fan.traits.stopPercent) fan.turning = false;
}

double FanPhysics::TargetRpm(const FanState& fan) const {
  if (!fan.turning) return 0;
  return SettledSpeed(fan.traits, AppliedDuty(fan.traits.output));
}

void FanPhysics::Advance(double seconds) {
  for (FanState& fan : fans_) {
    UpdateTurning(fan);
    if (fan.stalled || fan.traits.kind == FanKind::Nothing) {
      fan.rpm = 0;
      continue;
    }
    const double target = TargetRpm(fan);
    fan.rpm += (target - fan.rpm) * (1.0 - std::exp(-seconds / fan.traits.lagSeconds));
    if (!fan.turning && fan.rpm < kStandstillRpm) fan.rpm = 0;
  }
}

void FanPhysics::ReadTach(FanState& fan) {
  double reading = fan.rpm;
  if (noise_ && reading > 0) {
    // A fixed mapping of the generator's words (not a std distribution, whose output differs
    // between standard libraries), so a seed gives the same readings everywhere.
    const double unit = static_cast<double>((*noise_)()) / 4294967295.0;
    reading *= 1.0 + kNoiseShare * (2.0 * unit - 1.0);
  }
  fan.tach = static_cast<int>(std::lround(reading));
}

void FanPhysics::Step(std::chrono::duration<double> now) {
  const double target = now.count();
  if (!nowSeconds_) {
    nowSeconds_ = target;
    for (FanState& fan : fans_) fan.lastTachSeconds = target;
    return;
  }
  // In pieces that end where a tach takes its next reading, so a slow tach shows the speed of
  // that moment, not of the end of the step.
  while (*nowSeconds_ < target) {
    double next = target;
    for (const FanState& fan : fans_)
      if (fan.traits.tachPeriod.count() > 0)
        next = std::min(next, fan.lastTachSeconds +
                                  std::chrono::duration<double>(fan.traits.tachPeriod).count());
    next = std::max(next, *nowSeconds_);
    Advance(next - *nowSeconds_);
    nowSeconds_ = next;
    for (FanState& fan : fans_) {
      const double period = std::chrono::duration<double>(fan.traits.tachPeriod).count();
      if (period > 0 && next < fan.lastTachSeconds + period) continue;
      ReadTach(fan);
      fan.lastTachSeconds = next;
    }
    if (next >= target) break;
  }
}

void FanPhysics::Settle() {
  for (FanState& fan : fans_) {
    // A board starts its fans at full duty when it powers on: every fan whose duty now holds it
    // turns, whether or not that duty would start it from standstill.
    fan.turning = fan.traits.kind == FanKind::Fan &&
                  Percent(AppliedDuty(fan.traits.output)) >= fan.traits.stopPercent;
    UpdateTurning(fan);
    fan.rpm = fan.stalled ? 0 : TargetRpm(fan);
    ReadTach(fan);
  }
}

}  // namespace kelvaned
