#pragma once
// What the daemon remembers per control, keyed by the control's identity, and its file under
// the state folder:
//   kelvaned-state 1
//   control "<identity>" display "<name>" profile <0..4> ecmode <0|1> fanstop <0|1> owned <0|1>
//   curve "<identity>" <temperature> <duty> ...        (3 or 4 points)
//   weight "<identity>" "<sensor identity>" <percent>
//   fan "<identity>" ... and calibration "<identity>" ...   (the fan setup's, SetupStateLines.h)
//   placement "<identity>" header "<header name>" role cpu|chassis|pump|other
//   end
// Controls whose chip is missing today keep their entries: the chip may be back tomorrow. A
// control line without "owned" was written before outputs were left to the firmware until asked:
// its settings were the user's, so it stays owned.

#include "core/support/Expected.h"
#include "core/fan/FanCurve.h"
#include "core/fan/SettingRules.h"
#include "FanSetupResult.h"
#include "Placement.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

struct ControlSettings {
  std::string displayName;
  std::size_t activeProfile = core::fan::kStandardProfile;
  core::fan::FanCurve userCurve;
  core::fan::SensorWeights weights;  // sensor identity to percent
  int ecMode = 0;
  bool ecFanStop = false;
  // The user handed this output to the daemon (a profile or curve applied to it); until then, and
  // after a release, the firmware drives it.
  bool owned = false;
  friend bool operator==(const ControlSettings&, const ControlSettings&) = default;
};

struct DaemonState {
  std::map<std::string, ControlSettings> controls;
  // What the fan setup found, by control identity; a control never set up has neither.
  std::map<std::string, FanPairing> pairings;
  std::map<std::string, FanCalibration> calibrations;
  // Apart from the settings: placing a fan on the picture is no setting of how it runs.
  std::map<std::string, Placement> placements;
  friend bool operator==(const DaemonState&, const DaemonState&) = default;
};

struct ParsedState {
  DaemonState state;
  std::vector<std::string> skipped;  // one message per line that was left out, naming it
};

std::string FormatDaemonState(const DaemonState& state);

// Bad lines are skipped and named; a text without the header or cut before "end" is refused,
// since a cut file would quietly lose the controls after the cut.
core::Expected<ParsedState> ParseDaemonState(std::string_view text);

}  // namespace kelvaned
