#pragma once
// What the fan setup found out about one pwm output: which tachometers follow it, and what its
// fan can do. Kept by the output's identity in the daemon's state; the control loop, the bus and
// kelvanectl read it from there.

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvaned {

// Duty 0..255 and percent of full duty, both ways (whole percents, rounded).
int DutyOfPercent(int percent);
int PercentOfDuty(int duty);

struct FanPairing {
  bool connected = false;
  // The tachometers that follow the output; the first is the one its calibration measured.
  std::vector<std::string> tachs;
  friend bool operator==(const FanPairing&, const FanPairing&) = default;
};

struct FanCalibration {
  int stopPercent = 0;   // a turning fan stops below this duty; 0: it never stops (a pump)
  int startPercent = 0;  // a standing fan starts at this duty
  int topRpm = 0;        // at full duty
  // (percent, rpm) every 10 % from 0 to 100, as the fan turns when the duty comes down to it;
  // 0 rpm below the stop duty.
  std::vector<std::pair<int, int>> table;
  friend bool operator==(const FanCalibration&, const FanCalibration&) = default;
};

// The lowest duty a calibrated fan is run at by default: its stop duty and a margin, so a
// curve's low end turns it instead of stopping it.
constexpr int kStopMarginPercent = 5;
int CalibratedMinimalDuty(const FanCalibration& calibration);

// The rpm the calibrated fan turns at with `duty` (0..255), between the table's points; none
// below its stop duty, where it may stand.
std::optional<double> ExpectedRpm(const FanCalibration& calibration, int duty);

}  // namespace kelvaned
