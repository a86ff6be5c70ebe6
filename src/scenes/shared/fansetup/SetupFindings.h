// What the setup found on one output, in the few facts a row of the flow says: nothing yet, no
// fan, or the fan (or fans) with the speed range it turns in and the duty it stops below.
#pragma once

#include <vector>

#include "system/fansetup/FanDaemon.h"

struct SetupFindings {
  enum class Kind { NotTested, NoFan, Fan };
  Kind kind = Kind::NotTested;
  unsigned fanCount = 0;     // tachometers that follow the output
  unsigned lowestRpm = 0;    // the slowest it turned in the calibration; 0: not known
  unsigned highestRpm = 0;   // its top speed; 0: not calibrated
  unsigned stopPercent = 0;  // it stops below this duty; 0: not calibrated
};

SetupFindings FindingsOf(const fansetup::ControlSetup& setup,
                         const std::vector<fansetup::CalibrationPoint>& calibration);
