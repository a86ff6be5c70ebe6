#pragma once
// The daemon's control loop over a backend: each tick reads every input once, works out each
// control's duty from its active profile over its source temperature, and writes the outputs it
// owns. It takes an output only once the user has handed it over (a setting applied to it, or
// `take = all`), and leaves every other one to the firmware, reading its duty and never its mode.
// It gives outputs back one by one on request, and all of them on release, sleep and exit.
// Each tick it reads back the duty of every output it owns and puts it back if someone else
// changed it (logged once per change).

#include "Backend.h"
#include "CurveFollower.h"
#include "DaemonOptions.h"
#include "Findings.h"
#include "IdentifyRun.h"
#include "OutputKeeper.h"
#include "SlowFanWatch.h"
#include "OutputRole.h"
#include "SettingsStore.h"

#include <functional>
#include <map>
#include <memory>

namespace kelvaned {

struct ControlStatus {
  // What was written; the firmware's duty as read while the daemon does not drive the output.
  int duty = 0;
  std::optional<double> rpm;     // the paired fan, when it has one and it read
  std::optional<double> source;  // the temperature the curve followed
  bool stalled = false;
  bool lostSource = false;
  bool kicking = false;
  bool critical = false;  // a source over its critical limit holds the fan at full duty
  bool slowFan = false;   // turning much slower than its calibration says (SlowFanWatch)
  bool owned = false;
  std::vector<std::string> lostSensors;  // the sources that failed to read this tick
};

class OutputDriver {
 public:
  OutputDriver(const DaemonOptions& options, std::unique_ptr<Backend> backend);

  Backend& Hardware() { return *backend_; }
  const DaemonOptions& Options() const { return options_; }
  SettingsStore& Service() { return *service_; }
  const SettingsStore& Service() const { return *service_; }
  const ControlStatus* Status(const std::string& identity) const;
  bool Controlling() const { return controlling_; }

  void Tick(std::chrono::milliseconds now);
  // Gives every output back and stops controlling until Resume; false when one would not go.
  bool Release();
  void Resume();
  // After a change of the control's settings: takes its output now when they hand it over and
  // the driver is controlling, so that Owned answers at once; the next tick writes its duty.
  void TakeIfAsked(const std::string& identity);
  // Gives one output back to the firmware and keeps it there, across restarts, until a setting
  // is applied to it again; an output already with the firmware is fine. Says why not.
  core::Status ReleaseControl(const std::string& identity);
  // Before sleep: gives everything back; the first tick after WakeFromSleep takes them again.
  bool PauseForSleep();
  void WakeFromSleep();
  // Told after PauseForSleep (true) and WakeFromSleep (false), for the event log.
  void OnSleepChange(std::function<void(bool asleep)> listener) {
    sleepListener_ = std::move(listener);
  }
  // What a run before this one left behind, for the first take of each output.
  void InheritEarlierRun(EarlierRun earlier) { keeper_.Inherit(std::move(earlier)); }
  // Gives everything back for good (exit, fatal error); false when one would not go.
  bool GiveBackForExit() { return GiveAllBack(); }

  // The fan setup's hold (SetupSession). A held output is no longer driven by its curve; one the
  // daemon did not own is taken (and recorded) for it. Returns the duty it holds it at: the duty
  // it runs at now, or full duty for an output the firmware ran at full speed.
  core::Expected<int> HoldForSetup(const std::string& identity);
  // Refused once the output is no longer held (given back meanwhile: release, sleep, exit).
  core::Status DriveHeld(const std::string& identity, int duty);
  // An output the setup took is given back as recorded; one the daemon owned follows its curve
  // again.
  void ReturnHeld(const std::string& identity);
  bool Held(const std::string& identity) const;
  // Takes the control's stored setup result into account: its fans, its start kick and stop
  // duty, no kick and no stall check where no fan is connected.
  void ApplySetupResult(const std::string& identity);
  // The tachs that follow an output: the setup's pairing, else the rule's fanN of its chip.
  std::vector<std::string> FansOf(const std::string& identity) const;
  // What the daemon has seen of its outputs while driving them, for the diagnosis.
  const Findings& Seen() const { return findings_; }
  // What the control's fan drives, and who said so.
  ChosenRole RoleOf(const std::string& identity) const;
  // After the user's placements changed: each control starts from what its role says (its
  // default source and minimal duty).
  void ApplyRoles();
  // This output alone at full duty for IdentifyRun::kLength, then back where it was: the
  // firmware's mode and duty, or its curve. A new identification ends the one before.
  core::Status Identify(const std::string& identity, std::chrono::milliseconds now);
  // Ends an identification whose time is up; the tick does it too, a tick late at most.
  void EndIdentifyIfDue(std::chrono::milliseconds now);

 private:
  struct Control {
    std::string identity;
    std::string fanIdentity;      // the tach it reads: the setup's first, else the rule's
    std::string ruleFanIdentity;  // the same chip's fanN, before any setup
    bool held = false;            // by the fan setup
    bool takenForSetup = false;   // given back when the setup's hold ends
    SlowFanWatch slowFan;
    std::unique_ptr<CurveFollower> loop;
    ControlStatus status;
    bool takeRefusedLogged = false;
    int writtenDuty = -1;   // the duty in the pwm file; -1 when it must be written again
    int dutyReadBack = -1;  // what the driver showed right after that write (it may round)
    std::optional<int> foreignDutySeen;  // a duty someone else wrote, logged once
    int curveDuty = 0;  // what the curve asks for, while an identification holds the output
    bool releasedThisRun = false;  // under take = all: released by the user until restart
  };
  // A source against its critical limit: the crit limit, else the high limit, else 100 degrees;
  // a limit under 40 degrees is an unset register, not a limit.
  struct SourceAgainstLimit {
    std::string sensor;
    double temperature = 0;
    double limit = 0;
    const char* limitName = "";
  };
  struct SourceReadings {
    std::optional<double> temperature;  // the weighted mix; none when a source failed
    std::vector<std::string> failed;
    std::optional<SourceAgainstLimit> hottest;  // nearest to or furthest over its limit
  };

  bool GiveAllBack();
  Control* Find(const std::string& identity);
  const Control* Find(const std::string& identity) const;
  // Whether an identification holds the control's output this tick; one whose time is up ends.
  bool Identifying(Control& control, PwmOutput* output, std::chrono::milliseconds now);
  void EndIdentify();
  // Whether the user has handed the control's output to the daemon.
  bool Asked(const Control& control, const ControlSettings& settings) const;
  // Takes the output when it is not taken yet, saying once why it would not go.
  void Take(Control& control, PwmOutput& output);
  SourceReadings ReadSources(const ControlSettings& settings) const;
  // True when someone else changed the duty (it is written again).
  static bool KeepDuty(Control& control, PwmOutput& output);
  void WriteDuty(Control& control, PwmOutput& output, int duty);
  void LogChanges(const Control& control, const ControlStatus& before,
                  const std::optional<SourceAgainstLimit>& hottest) const;

  const DaemonOptions options_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<SettingsStore> service_;
  OutputKeeper keeper_;
  Findings findings_;
  IdentifyRun identify_;
  std::vector<Control> controls_;
  std::map<std::string, const SensorReading*> readings_;
  bool controlling_ = true;
  bool asleep_ = false;
  std::function<void(bool asleep)> sleepListener_;
};

// What the service starts from for each output of the backend: its name, minimal duty and the
// temperature its standard weights follow, as its role (the user's placement first) says.
std::vector<ControlDefaults> DefaultsFor(const Backend& backend, const DaemonOptions& options,
                                         const std::map<std::string, Placement>& placements = {});

}  // namespace kelvaned
