#pragma once
// The daemon's options: built-in defaults, then /etc/kelvane/kelvaned.conf (INI), then the
// command line. No file is needed at all.
//
//   [daemon]
//   backend = hwmon | sim
//   tick-ms = 1000            ; 10 to 5000
//   hysteresis = 2            ; degrees
//   ramp = 10                 ; percent of full duty per second; rising is never slower than 10
//   start-duty = 100          ; percent, for the 2 s start kick
//   lost-seconds = 3          ; without a source reading before full duty, 0.1 to 30
//   stall-seconds = 3         ; of 0 rpm before a kick, and again before stalled, 0.1 to 30
//   take = asked              ; asked: an output once a setting is applied to it; all: every one
//   leave-alone = nct6798-isa-0290/pwm7 amdgpu-pci-0300/pwm1
//   metrics-textfile = /var/lib/node_exporter/textfile/kelvaned.prom
//   sensors-config = /etc/sensors3.conf
//   sim-speed = 1
//   bus-wait-ms = 30000       ; a lost system bus may take this long to come back, else exit
//   sleep-wait-ms = 60000     ; an announced sleep may take this long to start, else drive again
//   alert-repeat-minutes = 30 ; a lasting alert is said again this often, 1 to 1440
//
//   [control nct6798-isa-0290/pwm2]
//   hysteresis = 3
//   ramp = 5
//   start-duty = 60
//   stop-duty = 0             ; percent at or below which 0 rpm is no stall
//   minimal-duty = 15         ; percent
//   stall-seconds = 5         ; every tuning key of [daemon] may be set per control
//   role = cpu                ; what it drives: cpu, chassis, pump or other (else from its label)
//
//   [alert cpu-hot]           ; see AlertConfiguration.h
//   sensor = k10temp-pci-00c3/temp1
//   above = 80
//   for = 2s
//
//   [history]                 ; what is kept of the readings: see HistorySettings.h
//   recent = 1h
//   tiers = 1m/30d

#include "AlertEngine.h"
#include "CurveFollower.h"
#include "core/support/Expected.h"
#include "HistorySettings.h"
#include "OutputRole.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

// Which outputs the daemon takes from the firmware.
enum class TakeOutputs {
  WhenAsked,  // an output once the user applies a setting to it
  All,        // every output from the start (but those left alone), as before
};

struct DaemonOptions {
  std::string backend = "hwmon";
  std::filesystem::path config = "/etc/kelvane/kelvaned.conf";
  std::filesystem::path stateDir = "/var/lib/kelvane";
  std::filesystem::path runDir = "/run/kelvane";
  std::filesystem::path metricsTextfile;
  std::filesystem::path sensorsConfig;
  std::filesystem::path importState;  // the in-process service's state file, imported once
  std::chrono::milliseconds tick{1000};
  double simSpeed = 1.0;
  std::chrono::milliseconds busWait{30000};
  std::chrono::milliseconds sleepWait{60000};
  ControlTuning tuning;
  std::map<std::string, ControlTuning> perControl;    // identity to its own tuning
  std::map<std::string, int> minimalDuty;             // identity to duty 0..255
  std::map<std::string, sensorroles::FanRole> roles;  // identity to what it drives, when set
  TakeOutputs take = TakeOutputs::WhenAsked;
  std::set<std::string> leaveAlone;
  HistorySettings history;
  std::map<std::string, std::size_t> controlSectionLines;  // identity to its [control] line
  std::vector<AlertRule> alerts;                           // the [alert NAME] sections
  std::chrono::minutes alertRepeat{30};
  bool restore = false;
  bool help = false;

  // The tuning of one control: its own section over the daemon's.
  ControlTuning TuningFor(const std::string& identity) const;
  // What an output drives: its section's role, else what its label and chip say.
  sensorroles::FanRole RoleFor(const OutputDescription& output) const;
};

// Reads the configuration text over `options`; each bad value is named (with its line) in the
// returned list and leaves that option as it was, and so is each line the reader passes over:
// a key before any section, a line that is neither a section nor a key, a repeated section.
// Paths must be absolute: the daemon's working folder is no place to resolve them against.
std::vector<std::string> ReadConfiguration(std::string_view text, DaemonOptions& options);

// What the configuration names that this machine does not have: [control] sections and
// leave-alone identities of no output, one sentence each. Known only once the backend is.
std::vector<std::string> NamesOfNoOutput(const DaemonOptions& options,
                                         const std::vector<OutputDescription>& outputs);

// Reads the command line over `options`; `--config` is taken first by the caller.
core::Status ReadCommandLine(const std::vector<std::string>& arguments, DaemonOptions& options);

// Where the configuration file is, from the command line alone (the default when not given).
std::filesystem::path ConfigPathFrom(const std::vector<std::string>& arguments);

extern const char* const kUsage;

}  // namespace kelvaned
