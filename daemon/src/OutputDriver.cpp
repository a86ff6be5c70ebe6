/*
 * Drives each fan output from its curve. There is one Control, with its own CurveFollower, per
 * output that is not left alone. SettingsStore holds the user's settings, and OutputKeeper records
 * which outputs the daemon has taken. Tick refreshes the backend, indexes the readings by
 * identity, then for each control either shows the firmware's duty or runs the loop and takes,
 * guards and writes the output. Identification and the fan setup's hold override the curve for one
 * output, while Release and PauseForSleep give every output back through GiveAllBack.
 */
#include "OutputDriver.h"

#include "CalibratedTuning.h"
#include "Log.h"
#include "outside/sensorroles/RoleRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvaned {
namespace {

// Returns the text before the first '/', or the whole identity when there is none: "x/pwm1" gives
// "x".
std::string ChipOf(const std::string& identity) { return identity.substr(0, identity.find('/')); }

// What a source is held to when its chip gives neither a crit nor a max limit.
constexpr double kDefaultCriticalLimit = 100.0;
// No part of a PC is in danger below this; a lower limit is a register left unset (often 0),
// which would hold the fan at full for good.
constexpr double kLowestBelievableLimit = 40.0;

// A limit under 40 counts as absent, so ReadSources falls through to the next limit or to the
// default.
bool Believable(const std::optional<double>& limit) {
  return limit && *limit >= kLowestBelievableLimit;
}

std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f \u00b0C", value);
  return text;
}

// The temperature that best stands for the CPU, by the role rules; empty when none does.
std::string CpuRoleSource(const std::vector<SensorReading>& sensors) {
  // temperatures and named grow together, so the index BestSensorFor returns into named picks the
  // same sensor from temperatures.
  std::vector<const SensorReading*> temperatures;
  std::vector<sensorroles::NamedSensor> named;
  for (const SensorReading& sensor : sensors) {
    if (sensor.kind != SensorKind::Temperature) continue;
    temperatures.push_back(&sensor);
    named.push_back({sensorroles::ChipOfIdentity(sensor.identity), sensor.label});
  }
  const std::optional<std::size_t> best =
      sensorroles::BestSensorFor(sensorroles::SensorRole::Cpu, named);
  return best ? temperatures[*best]->identity : std::string();
}

// A GPU's own fan follows its chip; every other fan (and one the user placed on the board as a
// CPU, chassis fan or pump) follows the CPU-role temperature when there is one, else the first
// temperature of its own chip, else the first anywhere.
std::string DefaultSource(const OutputDescription& output, sensorroles::FanRole role,
                          const std::vector<SensorReading>& sensors) {
  const std::string chip = ChipOf(output.identity);
  auto firstWhere = [&](auto&& accept) -> std::string {
    for (const SensorReading& sensor : sensors)
      if (sensor.kind == SensorKind::Temperature && accept(sensor)) return sensor.identity;
    return {};
  };
  auto own = [&](const SensorReading& sensor) { return ChipOf(sensor.identity) == chip; };
  std::string source;
  // Only a fan with role Other on a graphics chip tries its own chip first. Every other fan goes
  // straight to the CPU choice.
  if (role == sensorroles::FanRole::Other && sensorroles::IsGraphicsChip(chip))
    source = firstWhere(own);
  if (source.empty()) source = CpuRoleSource(sensors);
  if (source.empty()) source = firstWhere(own);
  if (source.empty()) source = firstWhere([](const SensorReading&) { return true; });
  return source;
}

// The lowest running duty of a fan by its role: the fan service's defaults give its CPU fan 20 %
// and every other fan 15 %; a pump never runs below half, which would starve the cooler's block.
int MinimalDutyOf(sensorroles::FanRole role) {
  // The values are on the 0 to 255 scale: 51 is 20 %, 38 is about 15 %, and 128 is just over half.
  switch (role) {
    case sensorroles::FanRole::Cpu:
      return 51;
    case sensorroles::FanRole::Pump:
      return 128;
    case sensorroles::FanRole::Chassis:
    case sensorroles::FanRole::Other:
      break;
  }
  return 38;
}

// What the output's pwm file holds; `otherwise` when it cannot be read.
int DutyAsRead(PwmOutput* output, int otherwise) {
  // A missing output or a failed read gives `otherwise`, which callers pass as the duty shown
  // before.
  if (!output) return otherwise;
  auto duty = output->ReadDuty();
  return duty ? duty.Value() : otherwise;
}

}  // namespace

std::vector<ControlDefaults> DefaultsFor(const Backend& backend, const DaemonOptions& options,
                                         const std::map<std::string, Placement>& placements) {
  std::vector<ControlDefaults> controls;
  for (const OutputDescription& output : backend.Outputs()) {
    // An output the options leave alone gets no control at all.
    if (options.leaveAlone.count(output.identity)) continue;
    auto placed = placements.find(output.identity);
    // The placement stored for the output, when there is one, goes into ChooseRole together with
    // the options.
    const sensorroles::FanRole role =
        ChooseRole(output, options,
                   placed == placements.end() ? std::nullopt : std::optional(placed->second))
            .role;
    // The role sets the minimal duty. A duty configured for the output replaces it and is marked
    // as configured.
    ControlDefaults control{output.identity, output.label, MinimalDutyOf(role), {}};
    auto configured = options.minimalDuty.find(output.identity);
    if (configured != options.minimalDuty.end()) {
      control.minimalDuty = configured->second;
      control.minimalDutyConfigured = true;
    }
    control.defaultSource = DefaultSource(output, role, backend.Sensors());
    controls.push_back(control);
  }
  return controls;
}

OutputDriver::OutputDriver(const DaemonOptions& options, std::unique_ptr<Backend> backend)
    : options_(options),
      backend_(std::move(backend)),
      keeper_(options.runDir / "outputs.record", CrashGiveBack::Armed) {
  // All temperature identities, and the ones flagged gone among them, are handed to SettingsStore
  // together with the defaults.
  std::vector<std::string> temperatures;
  std::set<std::string> goneTemperatures;
  for (const SensorReading& sensor : backend_->Sensors())
    if (sensor.kind == SensorKind::Temperature) {
      temperatures.push_back(sensor.identity);
      if (sensor.gone) goneTemperatures.insert(sensor.identity);
    }
  // These first defaults are computed without the stored placements, which exist only once
  // service_ does. ApplyRoles below recomputes them with service_->Placements().
  std::vector<ControlDefaults> defaults = DefaultsFor(*backend_, options_);
  for (const ControlDefaults& control : defaults) {
    Control entry;
    entry.identity = control.identity;
    for (const OutputDescription& output : backend_->Outputs())
      if (output.identity == control.identity) entry.ruleFanIdentity = output.fanIdentity;
    entry.fanIdentity = entry.ruleFanIdentity;
    ControlTuning tuning = options_.TuningFor(control.identity);
    tuning.minimalDuty = control.minimalDuty;
    entry.loop = std::make_unique<CurveFollower>(tuning);
    controls_.push_back(std::move(entry));
  }
  service_ = std::make_unique<SettingsStore>(options_.stateDir / "kelvaned.state",
                                             std::move(defaults), std::move(temperatures),
                                             options_.importState, goneTemperatures);
  ApplyRoles();
  // After ApplyRoles, each control's pairing and calibration replace the fan and loop set up
  // above.
  for (const Control& control : controls_) ApplySetupResult(control.identity);
  for (const std::string& identity : options_.leaveAlone) Log("leaving " + identity + " alone");
}

OutputDriver::Control* OutputDriver::Find(const std::string& identity) {
  for (Control& control : controls_)
    if (control.identity == identity) return &control;
  return nullptr;
}

const OutputDriver::Control* OutputDriver::Find(const std::string& identity) const {
  for (const Control& control : controls_)
    if (control.identity == identity) return &control;
  return nullptr;
}

const ControlStatus* OutputDriver::Status(const std::string& identity) const {
  for (const Control& control : controls_)
    if (control.identity == identity) return &control.status;
  return nullptr;
}

// Averages the set sensors weighted by percent: 50 and 70 degrees at weights 25 and 75 give (50*25
// + 70*75) / 100 = 65. A single failed sensor with a nonzero weight leaves the temperature none,
// which the loop receives as a lost source.
OutputDriver::SourceReadings OutputDriver::ReadSources(const ControlSettings& settings) const {
  SourceReadings sources;
  double weighted = 0;
  double total = 0;
  for (const auto& [sensor, percent] : settings.weights) {
    if (percent == 0) continue;
    auto reading = readings_.find(sensor);
    if (reading == readings_.end() || !reading->second->value) {
      sources.failed.push_back(sensor);
      continue;
    }
    const SensorReading& read = *reading->second;
    weighted += *read.value * percent;
    total += percent;
    // Each source is judged against its critical limit, else its high limit, else 100. The hottest
    // is the one furthest over, or least under, its limit: 60 against 65 (-5) beats 90 against 100
    // (-10).
    SourceAgainstLimit against{sensor, *read.value, kDefaultCriticalLimit, "default limit"};
    if (Believable(read.critical))
      against = {sensor, *read.value, *read.critical, "critical limit"};
    else if (Believable(read.high))
      against = {sensor, *read.value, *read.high, "high limit"};
    if (!sources.hottest ||
        against.temperature - against.limit > sources.hottest->temperature - sources.hottest->limit)
      sources.hottest = against;
  }
  // When there are no weights, or all are zero, total stays 0 and no temperature is given, while
  // failed stays empty.
  if (sources.failed.empty() && total > 0) sources.temperature = weighted / total;
  return sources;
}

// Logs only transitions, by comparing the status before the tick with the current one, so a
// lasting stall or lost source is logged once.
void OutputDriver::LogChanges(const Control& control, const ControlStatus& before,
                              const std::optional<SourceAgainstLimit>& hottest) const {
  const ControlStatus& now = control.status;
  if (now.stalled != before.stalled)
    Log(control.identity + (now.stalled ? ": fan stalled (0 rpm after a start kick); full duty"
                                        : ": fan turns again"));
  if (now.lostSource != before.lostSource) {
    std::string sensors;
    for (const std::string& sensor : now.lostSensors) sensors += " " + sensor;
    // An empty list means no sensor had a nonzero weight.
    sensors = sensors.empty() ? "none is set" : sensors.substr(1);
    Log(control.identity + (now.lostSource
                                ? ": lost its source temperature (" + sensors + "); full duty"
                                : ": source temperature reads again"));
  }
  // The critical message needs the hottest source; without one, the change goes unlogged.
  if (now.critical != before.critical && hottest) {
    const std::string limit = std::string(hottest->limitName) + " " + Degrees(hottest->limit);
    const std::string source = ": source " + hottest->sensor;
    if (now.critical)
      Log(control.identity + source + " at " + Degrees(hottest->temperature) + " is over its " +
          limit + "; full duty");
    else
      Log(control.identity + source + " is back to " + Degrees(hottest->temperature) +
          ", below its " + limit + " by " + Degrees(kCriticalHysteresis) +
          " or more; following the curve again");
  }
}

void OutputDriver::WriteDuty(Control& control, PwmOutput& output, int duty) {
  if (core::Status written = output.WriteDuty(duty); !written) {
    findings_.WriteFailed(control.identity, written.Error());
    // -1 means the file's duty is unknown, so the next owned tick writes whatever the curve gives.
    control.writtenDuty = -1;
    return;
  }
  findings_.WriteWorked(control.identity);
  control.writtenDuty = duty;
  auto shown = output.ReadDuty();
  // KeepDuty later compares the file against this read-back value rather than against the duty
  // written. When the read fails, the written duty stands in.
  control.dutyReadBack = shown ? shown.Value() : duty;
}

// True when the file no longer shows dutyReadBack. foreignDutySeen logs each new foreign value
// once: if the same foreign value appears again next tick, it is put back without another log
// line.
bool OutputDriver::KeepDuty(Control& control, PwmOutput& output) {
  auto duty = output.ReadDuty();
  if (!duty) return false;  // a write that fails next says so
  if (duty.Value() == control.dutyReadBack) {
    control.foreignDutySeen.reset();
    return false;
  }
  if (control.foreignDutySeen != duty.Value())
    Log(control.identity + ": duty was changed to " + std::to_string(duty.Value()) +
        " by someone else; putting it back");
  control.foreignDutySeen = duty.Value();
  control.writtenDuty = -1;
  return true;
}

// An output is asked for when its settings own it, or when the daemon takes every output and this
// one was not released during this run.
bool OutputDriver::Asked(const Control& control, const ControlSettings& settings) const {
  return settings.owned || (options_.take == TakeOutputs::All && !control.releasedThisRun);
}

// A refused take is logged once until a take succeeds, while findings hear about every attempt.
// Setting writtenDuty to -1 makes the first owned tick write a duty.
void OutputDriver::Take(Control& control, PwmOutput& output) {
  if (keeper_.Owns(control.identity)) return;
  core::Status taken = keeper_.Take(output);
  if (!taken && !control.takeRefusedLogged)
    Log("cannot take " + control.identity + ": " + taken.Error());
  if (taken)
    findings_.Taken(control.identity);
  else
    findings_.TakeRefused(control.identity, taken.Error());
  control.takeRefusedLogged = !taken;
  control.writtenDuty = -1;
}

void OutputDriver::Tick(std::chrono::milliseconds now) {
  backend_->Refresh(now);
  readings_.clear();
  // These are pointers into the backend's list. They stay valid until the next Refresh, which is
  // why the map is rebuilt every tick.
  for (const SensorReading& sensor : backend_->Sensors()) readings_[sensor.identity] = &sensor;

  for (Control& control : controls_) {
    PwmOutput* output = backend_->Output(control.identity);
    // For a held control, only the rpm and ownership are shown. The loop does not run, and the
    // slow-fan watch restarts.
    if (control.held) {
      // The setup drives it; the curve and its safety nets wait until it is returned.
      control.status.rpm.reset();
      auto fan = readings_.find(control.fanIdentity);
      if (fan != readings_.end()) control.status.rpm = fan->second->value;
      control.status.stalled = false;
      control.status.owned = keeper_.Owns(control.identity);
      control.slowFan.Reset();
      continue;
    }
    // First, whoever drives the output: an identification holds it whatever else goes on.
    const bool identifying = Identifying(control, output, now);
    const ControlSettings settings = service_->Settings(control.identity);
    const ControlStatus before = control.status;
    ControlStatus status;

    SourceReadings sources = ReadSources(settings);
    std::optional<int> rpm;
    if (!control.fanIdentity.empty()) {
      auto fan = readings_.find(control.fanIdentity);
      if (fan != readings_.end() && fan->second->value) {
        status.rpm = fan->second->value;
        // The loop gets the rpm rounded to the nearest whole number, so 812.6 becomes 813, while
        // the status keeps the exact value.
        rpm = static_cast<int>(std::lround(*status.rpm));
      }
    }

    if (!Asked(control, settings)) {
      // The firmware's output: shown as it runs, and no failsafe of ours judges it (a fan the
      // firmware stops, or an empty header, is no stall).
      status.duty = DutyAsRead(output, before.duty);
      status.source = sources.temperature;
      status.owned = keeper_.Owns(control.identity);
      control.status = status;
      continue;
    }

    TickInput input;
    input.now = now;
    input.tickLength = options_.tick;
    input.sourceTemperature = sources.temperature;
    input.rpm = rpm;
    status.lostSensors = std::move(sources.failed);
    // The excess is temperature minus limit, so 95 against 100 gives -5. It is handed to the loop
    // as criticalExcess.
    if (sources.hottest)
      input.criticalExcess = sources.hottest->temperature - sources.hottest->limit;
    const std::string identity = control.identity;
    // The loop asks for the curve's duty at a temperature. A curve that cannot answer gives full
    // duty.
    TickOutcome outcome = control.loop->Tick(input, [this, &identity](int temperature) {
      auto duty = service_->CalculatedDuty(identity, temperature);
      return duty ? duty.Value() : kFullDuty;
    });
    status.duty = outcome.duty;
    status.stalled = outcome.stalled;
    status.lostSource = outcome.lostSource;
    status.kicking = outcome.kicking;
    status.critical = outcome.critical;
    status.source = control.loop->FollowedTemperature();
    control.curveDuty = outcome.duty;
    // The curve still runs during an identification, so curveDuty is ready for EndIdentify. Only
    // the shown duty is full.
    if (identifying) status.duty = kFullDuty;

    // Nothing is written while identifying, released, asleep or without an output. Otherwise, at
    // most one of take, mode reassertion or foreign-duty check runs per tick, in that order.
    if (!identifying && controlling_ && !asleep_ && output) {
      if (!keeper_.Owns(identity)) {
        Take(control, *output);
      } else if (keeper_.KeepManual(*output)) {
        findings_.ModeTakenBack(identity);
        control.writtenDuty = -1;  // whoever changed the mode may have changed the duty too
      } else if (control.writtenDuty >= 0 && KeepDuty(control, *output)) {
        findings_.DutyChanged(identity);
      }
      // Written when it changes: a tick with nothing new writes nothing.
      if (keeper_.Owns(identity) && outcome.duty != control.writtenDuty)
        WriteDuty(control, *output, outcome.duty);
    }
    status.owned = keeper_.Owns(identity);
    // Released or asleep, the firmware runs it: show what it does, not what the curve would.
    if (!status.owned) status.duty = DutyAsRead(output, status.duty);
    // The slow-fan watch needs both a calibration and an owned output. Otherwise it restarts, so
    // no earlier observations carry over.
    if (const FanCalibration* calibration = service_->Calibration(identity);
        calibration && status.owned) {
      if (auto event = control.slowFan.Observe(now, status.duty, status.rpm, *calibration))
        Log(identity + ": " + *event);
    } else {
      control.slowFan.Reset();
    }
    status.slowFan = control.slowFan.Slow();
    control.status = status;
    LogChanges(control, before, sources.hottest);
  }
}

// Takes the output at once rather than waiting for a tick, under the same conditions Tick uses.
void OutputDriver::TakeIfAsked(const std::string& identity) {
  Control* control = Find(identity);
  PwmOutput* output = backend_->Output(identity);
  if (!control || !output || !controlling_ || asleep_) return;
  if (!Asked(*control, service_->Settings(identity))) return;
  Take(*control, *output);
  control->status.owned = keeper_.Owns(identity);
}

core::Status OutputDriver::ReleaseControl(const std::string& identity) {
  Control* control = Find(identity);
  if (!control) return core::Failure{"no control " + identity};
  // The release is stored first. If that fails, the control is left exactly as it was.
  if (core::Status stored = service_->Release(identity); !stored) return stored;
  // This flag keeps TakeOutputs::All from taking the output back on the next tick.
  control->releasedThisRun = true;
  // Taken again later, it starts afresh: no ramp, kick or stall count from before.
  control->loop = std::make_unique<CurveFollower>(control->loop->Tuning());
  control->writtenDuty = -1;
  control->foreignDutySeen.reset();
  control->status.stalled = control->status.lostSource = control->status.kicking = false;
  control->status.critical = false;
  control->status.lostSensors.clear();
  // When the output is not owned, there is nothing to give back and the stored release stands.
  if (!keeper_.Owns(identity)) return core::Done{};
  Log("releasing " + identity + " to the firmware");
  const GiveBack result = keeper_.GiveOneBack(identity, backend_->Output(identity));
  control->status.owned = keeper_.Owns(identity);
  // Only Failed and LeftAtFullDuty are reported to the caller as failures.
  if (result == GiveBack::Failed || result == GiveBack::LeftAtFullDuty)
    return core::Failure{identity + " was not given back: " + Describe(result) + " (see the log)"};
  return core::Done{};
}

bool OutputDriver::GiveAllBack() {
  // An output held for an identification goes back with the rest, to where it was before.
  identify_.Forget();
  // Maps every control's output, with null where the backend has none now.
  std::map<std::string, PwmOutput*> outputs;
  for (const Control& control : controls_)
    outputs[control.identity] = backend_->Output(control.identity);
  bool allBack = keeper_.GiveAllBack(outputs);
  for (Control& control : controls_) {
    control.status.owned = keeper_.Owns(control.identity);
    // -1 makes a later take write the curve's duty afresh.
    control.writtenDuty = -1;
    // The setup's hold goes with the rest; the setup sees it and ends.
    control.held = false;
    control.takenForSetup = false;
  }
  return allBack;
}

bool OutputDriver::Release() {
  if (controlling_) Log("releasing every output until told to resume");
  controlling_ = false;
  return GiveAllBack();
}

// The listener, when set, hears true after the outputs are given back, and false on waking.
bool OutputDriver::PauseForSleep() {
  asleep_ = true;
  const bool allBack = GiveAllBack();
  if (sleepListener_) sleepListener_(true);
  return allBack;
}

// Nothing is taken here; the next Tick takes the asked outputs again.
void OutputDriver::WakeFromSleep() {
  asleep_ = false;
  if (sleepListener_) sleepListener_(false);
}

void OutputDriver::Resume() {
  if (!controlling_) Log("resuming control");
  controlling_ = true;
}

ChosenRole OutputDriver::RoleOf(const std::string& identity) const {
  for (const OutputDescription& output : backend_->Outputs())
    if (output.identity == identity)
      return ChooseRole(output, options_, service_->PlacementOf(identity));
  return {};
}

// Recomputes every control's defaults with the stored placements and hands them to the store. The
// loop's minimal duty then comes from the store rather than from the role alone.
void OutputDriver::ApplyRoles() {
  for (const ControlDefaults& defaults : DefaultsFor(*backend_, options_, service_->Placements())) {
    service_->SetDefaults(defaults);
    if (Control* control = Find(defaults.identity)) {
      ControlTuning tuning = control->loop->Tuning();
      // Its calibration, when it has one, still says more than its role.
      tuning.minimalDuty = service_->MinimalDuty(defaults.identity);
      control->loop->SetTuning(tuning);
    }
  }
}

core::Status OutputDriver::Identify(const std::string& identity, std::chrono::milliseconds now) {
  Control* control = Find(identity);
  if (!control) return core::Failure{"no control " + identity};
  if (asleep_) return core::Failure{"the machine is going to sleep"};
  PwmOutput* output = backend_->Output(identity);
  if (!output) return core::Failure{"its output is not there now"};
  if (control->held) return core::Failure{"the fan setup is testing it"};
  // Only one output is identified at a time, so a different output still held is finished first.
  if (identify_.Held() && !identify_.Holds(identity)) EndIdentify();
  if (core::Status started = identify_.Start(keeper_, *output, now); !started) return started;
  control->status.duty = kFullDuty;
  control->status.owned = keeper_.Owns(identity);
  // kLength of 3000 ms prints as 3 s. Integer division drops any part under a second.
  Log(identity + ": full duty for " + std::to_string(IdentifyRun::kLength.count() / 1000) +
      " s, so its fan can be told by ear");
  return core::Done{};
}

void OutputDriver::EndIdentifyIfDue(std::chrono::milliseconds now) {
  if (identify_.Due(now)) EndIdentify();
}

// True while this control's identification runs and the keeper still owns the output. Once the run
// is due, the output is gone, or Keep fails, the run is ended here and the answer is false.
bool OutputDriver::Identifying(Control& control, PwmOutput* output, std::chrono::milliseconds now) {
  if (!identify_.Holds(control.identity)) return false;
  if (!identify_.Due(now) && output && identify_.Keep(keeper_, *output)) return true;
  EndIdentify();
  return false;
}

void OutputDriver::EndIdentify() {
  if (!identify_.Held()) return;
  const std::string identity = *identify_.Held();
  Control* control = Find(identity);
  PwmOutput* output = backend_->Output(identity);
  // driven is true only when the daemon drove the output before the run and still owns it.
  const bool driven = identify_.Finish(keeper_, output);
  Log(identity + ": identified; back " + (driven ? "on its curve" : "where it was"));
  if (!control) return;
  // Writes the curve duty computed during the run, rather than waiting for the curve's duty to
  // change.
  if (driven && output) WriteDuty(*control, *output, control->curveDuty);
  control->status.duty = control->curveDuty;
  control->status.owned = keeper_.Owns(identity);
}

// --- The fan setup's hold -----------------------------------------------------------------

core::Expected<int> OutputDriver::HoldForSetup(const std::string& identity) {
  Control* control = Find(identity);
  PwmOutput* output = backend_->Output(identity);
  if (!control || !output) return core::Failure{"no output " + identity};
  if (asleep_) return core::Failure{"the machine is going to sleep"};
  if (control->held) return core::Failure{identity + " is held already"};
  // A fan being identified goes back first: the setup holds it where it ran before that.
  if (identify_.Holds(identity)) EndIdentify();
  auto duty = output->ReadDuty();
  auto mode = output->ReadMode();
  if (!duty || !mode)
    return core::Failure{identity + ": cannot read " + (duty ? mode.Error() : duty.Error())};
  // When owned, the setup holds the daemon's last written duty, or the file's duty when that is
  // unknown (-1). When not owned, the output is taken and held at what the firmware left.
  int held = control->writtenDuty >= 0 ? control->writtenDuty : duty.Value();
  if (!keeper_.Owns(identity)) {
    if (core::Status taken = keeper_.Take(*output); !taken)
      return core::Failure{"cannot take " + identity + ": " + taken.Error()};
    control->takenForSetup = true;
    held = duty.Value();
    // In full speed mode the register means nothing; holding it would slow the fan down.
    if (mode.Value() == 0) held = kFullDuty;
    if (core::Status written = output->WriteDuty(held); !written) {
      // A failed first write gives the output straight back, so a refused setup leaves no take
      // behind.
      keeper_.GiveOneBack(identity, output);
      control->takenForSetup = false;
      return core::Failure{identity + ": " + written.Error()};
    }
  }
  control->held = true;
  control->status.duty = held;
  control->status.owned = true;
  return held;
}

core::Status OutputDriver::DriveHeld(const std::string& identity, int duty) {
  Control* control = Find(identity);
  PwmOutput* output = backend_->Output(identity);
  // This fails once the hold has ended some other way, for example when GiveAllBack clears held.
  if (!control || !output || !control->held || !keeper_.Owns(identity))
    return core::Failure{identity + " is no longer held for the setup"};
  if (core::Status written = output->WriteDuty(duty); !written)
    return core::Failure{identity + ": " + written.Error()};
  control->status.duty = duty;
  return core::Done{};
}

void OutputDriver::ReturnHeld(const std::string& identity) {
  Control* control = Find(identity);
  if (!control || !control->held) return;
  control->held = false;
  control->writtenDuty = -1;
  if (!control->takenForSetup) return;  // its curve drives it again from the next tick
  control->takenForSetup = false;
  // Given back only because the setup took it. An output the curve drove stays owned.
  keeper_.GiveOneBack(identity, backend_->Output(identity));
  control->status.owned = keeper_.Owns(identity);
}

// Held also requires the keeper to own the output, so a give-back elsewhere reads as not held.
bool OutputDriver::Held(const std::string& identity) const {
  const Control* control = Find(identity);
  return control && control->held && keeper_.Owns(identity);
}

void OutputDriver::ApplySetupResult(const std::string& identity) {
  Control* control = Find(identity);
  if (!control) return;
  // With no pairing, the rule's fan is used. With a pairing marked not connected, there is no fan,
  // so the loop gets no rpm.
  const FanPairing* pairing = service_->Pairing(identity);
  if (!pairing)
    control->fanIdentity = control->ruleFanIdentity;
  else
    control->fanIdentity = pairing->connected ? pairing->tachs.front() : std::string();
  // Its history (a stall, a kick) was the old pairing's: it starts afresh.
  control->loop = std::make_unique<CurveFollower>(
      CalibratedTuning(options_.TuningFor(identity), service_->MinimalDuty(identity), pairing,
                       service_->Calibration(identity)));
  control->slowFan.Reset();
}

// A pairing's tachs win over the rule's single fan. With neither, the list is empty.
std::vector<std::string> OutputDriver::FansOf(const std::string& identity) const {
  if (const FanPairing* pairing = service_->Pairing(identity)) return pairing->tachs;
  const Control* control = Find(identity);
  if (!control || control->ruleFanIdentity.empty()) return {};
  return {control->ruleFanIdentity};
}

}  // namespace kelvaned
