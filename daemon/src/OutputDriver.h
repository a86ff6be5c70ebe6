#pragma once
// The daemon's control loop over a backend: each tick reads every input once, works out each
// control's duty from its active profile over its source temperature, and writes the outputs it
// owns. It takes outputs when controlling and gives them all back on release, sleep and exit.
// Each tick it reads back the duty of every output it owns and puts it back if someone else
// changed it (logged once per change).

#include "Backend.h"
#include "CurveFollower.h"
#include "DaemonOptions.h"
#include "SettingsStore.h"
#include "OutputKeeper.h"
#include "SlowFanWatch.h"

#include <map>
#include <memory>

namespace kelvaned {

struct ControlStatus {
  int duty = 0;                  // what was written (or would be, when not controlling)
  std::optional<double> rpm;     // the paired fan, when it has one and it read
  std::optional<double> source;  // the temperature the curve followed
  bool stalled = false;
  bool lostSource = false;
  bool kicking = false;
  bool critical = false;  // a source over its critical limit holds the fan at full duty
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
  // Before sleep: gives everything back; the first tick after WakeFromSleep takes them again.
  bool PauseForSleep();
  void WakeFromSleep();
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
  SourceReadings ReadSources(const ControlSettings& settings) const;
  static void KeepDuty(Control& control, PwmOutput& output);
  static void WriteDuty(Control& control, PwmOutput& output, int duty);
  void LogChanges(const Control& control, const ControlStatus& before,
                  const std::optional<SourceAgainstLimit>& hottest) const;

  const DaemonOptions options_;
  std::unique_ptr<Backend> backend_;
  std::unique_ptr<SettingsStore> service_;
  OutputKeeper keeper_;
  std::vector<Control> controls_;
  std::map<std::string, const SensorReading*> readings_;
  bool controlling_ = true;
  bool asleep_ = false;
};

// What the service starts from for each output of the backend: its name, minimal duty and the
// temperature its standard weights follow.
std::vector<ControlDefaults> DefaultsFor(const Backend& backend, const DaemonOptions& options);

}  // namespace kelvaned
