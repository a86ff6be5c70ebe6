#pragma once
// A control's tuning once the fan setup knows its fan: the start kick goes to the measured start
// duty (and a margin), a standing fan below its stop duty is no stall, and an output with no fan
// gets no kick at all (nothing is there to start).

#include "CurveFollower.h"
#include "FanSetupResult.h"

namespace kelvaned {

// `configured`: kelvaned.conf's tuning; `minimalDuty`: the control's (SettingsStore::MinimalDuty);
// `pairing` and `calibration`: the stored setup result, null when never set up.
ControlTuning CalibratedTuning(ControlTuning configured, int minimalDuty, const FanPairing* pairing,
                               const FanCalibration* calibration);

}  // namespace kelvaned
