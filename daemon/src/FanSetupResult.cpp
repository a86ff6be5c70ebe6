#include "FanSetupResult.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {

int DutyOfPercent(int percent) {
  return static_cast<int>(std::lround(std::clamp(percent, 0, 100) * 255.0 / 100.0));
}

int PercentOfDuty(int duty) {
  return static_cast<int>(std::lround(std::clamp(duty, 0, 255) * 100.0 / 255.0));
}

int CalibratedMinimalDuty(const FanCalibration& calibration) {
  return DutyOfPercent(calibration.stopPercent + kStopMarginPercent);
}

std::optional<double> ExpectedRpm(const FanCalibration& calibration, int duty) {
  const double percent = std::clamp(duty, 0, 255) * 100.0 / 255.0;
  if (percent < calibration.stopPercent || calibration.table.empty()) return std::nullopt;
  const auto& table = calibration.table;
  if (percent <= table.front().first) return table.front().second;
  for (std::size_t i = 1; i < table.size(); ++i) {
    const auto& [lowPercent, lowRpm] = table[i - 1];
    const auto& [highPercent, highRpm] = table[i];
    if (percent > highPercent) continue;
    // Below the stop duty a point reads 0: between it and the first turning point the fan turns
    // at about the first turning point's speed, not half of it.
    if (lowRpm == 0) return highRpm * percent / highPercent;
    return lowRpm + (highRpm - lowRpm) * (percent - lowPercent) / (highPercent - lowPercent);
  }
  return table.back().second;
}

}  // namespace kelvaned
