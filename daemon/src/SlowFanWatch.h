#pragma once
// Watches a calibrated fan for turning much slower than it did at the same duty when it was set
// up (a clogged filter, a worn bearing, a cable caught in the blades): once its duty has held long
// enough for the speed to settle and the fan turns 30 % or more below its calibrated speed, one
// event says so; one more says when it turns as calibrated again. A standing fan is the stall
// check's business, not this one's.

#include "FanSetupResult.h"

#include <chrono>
#include <optional>
#include <string>

namespace kelvaned {

class SlowFanWatch {
 public:
  static constexpr double kSlowShare = 0.7;  // below this share of the calibrated rpm: slow
  static constexpr double kBackShare = 0.8;  // at or above it again: as calibrated
  static constexpr std::chrono::milliseconds kSettleTime{5000};  // real fans take 2-5 s

  // This tick's duty (0..255, as driven) and rpm; the event to log, if any.
  std::optional<std::string> Observe(std::chrono::milliseconds now, int duty,
                                     std::optional<double> rpm, const FanCalibration& calibration);
  // Forgets the duty's history (the output was not driven for a while).
  void Reset();
  bool Slow() const { return slow_; }

 private:
  std::optional<int> duty_;
  std::chrono::milliseconds dutySince_{0};
  bool slow_ = false;
};

}  // namespace kelvaned
