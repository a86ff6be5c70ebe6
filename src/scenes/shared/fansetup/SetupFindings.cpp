/*
 * Reduces one output's setup and calibration table to the facts a row shows. NotConnected gives
 * NoFan and Unknown gives NotTested. Any other state is a fan, with speeds and the stop duty
 * filled in only when it is calibrated.
 */
#include "scenes/shared/fansetup/SetupFindings.h"

#include <cmath>

SetupFindings FindingsOf(const fansetup::ControlSetup& setup,
                         const std::vector<fansetup::CalibrationPoint>& calibration) {
  SetupFindings findings;
  if (setup.state == fansetup::SetupState::NotConnected) {
    findings.kind = SetupFindings::Kind::NoFan;
    return findings;
  }
  if (setup.state == fansetup::SetupState::Unknown) return findings;
  findings.kind = SetupFindings::Kind::Fan;
  findings.fanCount = static_cast<unsigned>(setup.fans.size());
  if (!setup.Calibrated()) return findings;
  // The top speed is rounded to the nearest whole rpm.
  findings.highestRpm = static_cast<unsigned>(std::lround(setup.maxRpm));
  findings.stopPercent = setup.stopDuty;
  // The slowest point at which it still turned; a standing fan reads 0 and says nothing.
  for (const fansetup::CalibrationPoint& point : calibration) {
    const auto rpm = static_cast<unsigned>(std::lround(point.rpm));
    if (rpm > 0 && (findings.lowestRpm == 0 || rpm < findings.lowestRpm)) findings.lowestRpm = rpm;
  }
  return findings;
}
