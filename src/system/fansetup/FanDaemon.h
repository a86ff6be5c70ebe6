// What the window asks of the fan control daemon itself, beside the fan service's object model:
// the fan setup (pairing outputs with tachometers, calibrating them) and its progress, where the
// user placed each fan on the board picture and what it is, naming a fan, letting the user hear
// one fan, handing one output back to the firmware, and the daemon's own diagnosis of outputs it
// cannot drive. Controls are named by their identity ("nct6798-isa-0290/pwm2").
//
// Every call can fail (the daemon is gone, the user may not change fans, the daemon refused):
// the failure's message is for the user as it stands. The in-process demo world has no daemon;
// there every call fails with the "not running" words.
#pragma once

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/support/Expected.h"

namespace fansetup {

// What the setup found on an output.
enum class SetupState { Unknown, Connected, NotConnected };

// What the user says an output drives; the daemon's words are "cpu", "chassis", "pump", "other".
enum class FanPurpose { Cpu, Chassis, Pump, Other };

const char* PurposeWord(FanPurpose purpose);
std::optional<FanPurpose> ParsePurpose(const std::string& word);
std::optional<SetupState> ParseSetupState(const std::string& word);

// One output as the setup left it (ListFanSetup).
struct ControlSetup {
  std::string control;  // identity
  SetupState state = SetupState::Unknown;
  std::vector<std::string> fans;  // the tachometers that follow it
  unsigned stopDuty = 0;          // percent; 0 = not calibrated
  unsigned startDuty = 0;         // percent; 0 = not calibrated
  double maxRpm = NAN;            // NaN = not calibrated
  std::string header;             // the user's header on the board picture; empty: none
  FanPurpose purpose = FanPurpose::Other;
  bool purposeFromUser = false;  // false: the daemon's rule table chose it

  bool Calibrated() const { return std::isfinite(maxRpm) && maxRpm > 0; }
};

// One output as the daemon drives it (ListControls).
struct DaemonControl {
  std::string control;  // identity
  std::string name;     // the daemon's fixed name, as the fan service's controls carry it
  std::string displayName;
  bool owned = false;  // false: the firmware drives it
};

// One finding of the daemon's doctor (Diagnose).
struct DoctorFinding {
  std::string subject;  // a control's identity, a chip's name, or "system"
  std::string problem;
  std::string remedy;
};

struct SetupProgress {
  std::string control;
  unsigned percent = 0;  // of the whole run
  std::string step;      // "pairing", "finding the stop duty", ...
};

struct SetupFinished {
  bool completed = false;
  std::string reason;  // why not, when not completed
};

using SetupEvent = std::variant<SetupProgress, SetupFinished>;

// One point of a fan's calibration: at this duty (percent) it turned this fast.
struct CalibrationPoint {
  unsigned percent = 0;
  double rpm = 0;
};

class FanDaemon {
 public:
  virtual ~FanDaemon() = default;

  // Whether the daemon answers on the bus now.
  virtual bool Reachable() = 0;

  virtual core::Expected<std::vector<ControlSetup>> ListFanSetup() = 0;
  virtual core::Expected<std::vector<DaemonControl>> ListControls() = 0;
  virtual core::Expected<std::vector<DoctorFinding>> Diagnose() = 0;
  virtual core::Expected<bool> SetupRunning() = 0;
  // The duty-to-rpm table the setup measured for an output's fan; empty when not calibrated.
  virtual core::Expected<std::vector<CalibrationPoint>> Calibration(const std::string& control) = 0;

  // Starts the setup of `controls` (none: every output); it runs in the daemon, which reports
  // through TakeSetupEvents. The daemon stops it when this client leaves the bus.
  virtual core::Status StartSetup(const std::vector<std::string>& controls) = 0;
  virtual core::Status CancelSetup() = 0;
  // The progress and the end of the running setup since the last call, oldest first. A daemon
  // that leaves the bus while a setup runs ends it: that comes as a SetupFinished, not completed.
  virtual std::vector<SetupEvent> TakeSetupEvents() = 0;

  // An empty header clears the placement; the purpose then goes back to the rule table's.
  virtual core::Status SetPlacement(const std::string& control, const std::string& header,
                                    FanPurpose purpose) = 0;
  virtual core::Status SetDisplayName(const std::string& control, const std::string& name) = 0;
  // That fan alone runs at full duty for a few seconds, then returns to where it was.
  virtual core::Status Identify(const std::string& control) = 0;
  // Gives the output back to the firmware until a profile is applied to it again.
  virtual core::Status Release(const std::string& control) = 0;
};

}  // namespace fansetup
