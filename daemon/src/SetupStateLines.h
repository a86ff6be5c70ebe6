#pragma once
// The fan setup's lines in the daemon's state file (see DaemonState.h), one of each per control
// that was set up:
//   fan "<control identity>" connected tach "<fan identity>" [tach "<fan identity>" ...]
//   fan "<control identity>" not-connected
//   calibration "<control identity>" stop <percent> start <percent> top <rpm> table <percent>:<rpm>
//   ...
// Each reader takes one tokenized line and returns the fault, or nothing when it was taken.

#include "core/support/TextTokens.h"
#include "FanSetupResult.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

std::optional<std::string> ReadFanLine(const std::vector<core::Token>& words,
                                       std::map<std::string, FanPairing>& pairings);
std::optional<std::string> ReadCalibrationLine(const std::vector<core::Token>& words,
                                               std::map<std::string, FanCalibration>& calibrations);

// Each with its line end.
std::string FormatFanLine(const std::string& control, const FanPairing& pairing);
std::string FormatCalibrationLine(const std::string& control, const FanCalibration& calibration);

}  // namespace kelvaned
