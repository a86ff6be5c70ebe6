/*
 * Compares each tick's rpm with the calibrated rpm for the same duty and returns one message when
 * the fan falls below the slow threshold and one when it comes back.
 */
#include "SlowFanWatch.h"

#include <cmath>

namespace kelvaned {

void SlowFanWatch::Reset() { duty_.reset(); }

std::optional<std::string> SlowFanWatch::Observe(std::chrono::milliseconds now, int duty,
                                                 std::optional<double> rpm,
                                                 const FanCalibration& calibration) {
  // A new duty restarts the settle clock. After Reset, duty_ is empty, so the next tick counts as
  // new.
  if (duty_ != duty) {
    duty_ = duty;
    dutySince_ = now;
  }
  const std::optional<double> expected = ExpectedRpm(calibration, duty);
  // Nothing is judged without a reading, while the fan stands, or where the calibration gives no
  // speed for this duty.
  if (now - dutySince_ < kSettleTime || !rpm || *rpm <= 0 || !expected || *expected <= 0)
    return std::nullopt;
  const auto shown = [&] {
    return std::to_string(std::lround(*rpm)) + " rpm at " + std::to_string(PercentOfDuty(duty)) +
           " %, calibrated " + std::to_string(std::lround(*expected)) + " rpm";
  };
  // The gap between 0.7 and 0.8 keeps a fan near the line from flapping. For example, calibrated
  // at 1000 rpm, a reading of 650 reports "35 % slower", and the fan counts as slow until it
  // reaches 800.
  if (!slow_ && *rpm < kSlowShare * *expected) {
    slow_ = true;
    const long slower = std::lround(100 * (1 - *rpm / *expected));
    return "fan turns " + std::to_string(slower) + " % slower than when it was set up (" + shown() +
           "); a clogged filter or a worn bearing?";
  }
  if (slow_ && *rpm >= kBackShare * *expected) {
    slow_ = false;
    return "fan turns as calibrated again (" + shown() + ")";
  }
  return std::nullopt;
}

}  // namespace kelvaned
