#include "CalibratedTuning.h"

#include <algorithm>

namespace kelvaned {
namespace {

// A kick a little above the measured start duty: a cold or ageing fan may need a touch more.
constexpr int kStartMarginPercent = 5;

}  // namespace

ControlTuning CalibratedTuning(ControlTuning configured, int minimalDuty, const FanPairing* pairing,
                               const FanCalibration* calibration) {
  ControlTuning tuning = configured;
  tuning.minimalDuty = minimalDuty;
  if (pairing && !pairing->connected) {
    tuning.startDuty = 0;
    return tuning;
  }
  if (!calibration) return tuning;
  tuning.startDuty = DutyOfPercent(std::min(100, calibration->startPercent + kStartMarginPercent));
  // The stop duty is the lowest duty it still turns at; below it, standing is what it does.
  tuning.stopDuty = std::max(0, DutyOfPercent(calibration->stopPercent) - 1);
  return tuning;
}

}  // namespace kelvaned
