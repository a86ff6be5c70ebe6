#include "OutputDriver.h"

#include "CalibratedTuning.h"
#include "Log.h"
#include "outside/sensorroles/RoleRules.h"
#include "outside/fancontrol/engine/ServiceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kelvaned {
namespace {

bool ChipIs(const std::string& identity, std::initializer_list<const char*> prefixes) {
  for (const char* prefix : prefixes)
    if (identity.rfind(prefix, 0) == 0) return true;
  return false;
}

std::string ChipOf(const std::string& identity) { return identity.substr(0, identity.find('/')); }

// What a source is held to when its chip gives neither a crit nor a max limit.
constexpr double kDefaultCriticalLimit = 100.0;
// No part of a PC is in danger below this; a lower limit is a register left unset (often 0),
// which would hold the fan at full for good.
constexpr double kLowestBelievableLimit = 40.0;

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

// A GPU's fan follows its own chip; every other fan follows the CPU-role temperature when there
// is one, else the first temperature of its own chip, else the first anywhere.
std::string DefaultSource(const OutputDescription& output,
                          const std::vector<SensorReading>& sensors) {
  const std::string chip = ChipOf(output.identity);
  auto firstWhere = [&](auto&& accept) -> std::string {
    for (const SensorReading& sensor : sensors)
      if (sensor.kind == SensorKind::Temperature && accept(sensor)) return sensor.identity;
    return {};
  };
  auto own = [&](const SensorReading& sensor) { return ChipOf(sensor.identity) == chip; };
  std::string source;
  if (ChipIs(chip, {"amdgpu", "nouveau", "radeon"})) source = firstWhere(own);
  if (source.empty()) source = CpuRoleSource(sensors);
  if (source.empty()) source = firstWhere(own);
  if (source.empty()) source = firstWhere([](const SensorReading&) { return true; });
  return source;
}

}  // namespace

std::vector<ControlDefaults> DefaultsFor(const Backend& backend, const DaemonOptions& options) {
  const fancontrol::ServiceState service = fancontrol::DefaultState();
  std::vector<ControlDefaults> controls;
  for (const OutputDescription& output : backend.Outputs()) {
    if (options.leaveAlone.count(output.identity)) continue;
    ControlDefaults control{output.identity, output.label, 38, {}};
    for (const fancontrol::ControlState& known : service.controls)
      if (known.name == output.label) control.minimalDuty = known.minimalDuty;
    auto configured = options.minimalDuty.find(output.identity);
    if (configured != options.minimalDuty.end()) {
      control.minimalDuty = configured->second;
      control.minimalDutyConfigured = true;
    }
    control.defaultSource = DefaultSource(output, backend.Sensors());
    controls.push_back(control);
  }
  return controls;
}

OutputDriver::OutputDriver(const DaemonOptions& options, std::unique_ptr<Backend> backend)
    : options_(options),
      backend_(std::move(backend)),
      keeper_(options.runDir / "outputs.record", CrashGiveBack::Armed) {
  std::vector<std::string> temperatures;
  std::set<std::string> goneTemperatures;
  for (const SensorReading& sensor : backend_->Sensors())
    if (sensor.kind == SensorKind::Temperature) {
      temperatures.push_back(sensor.identity);
      if (sensor.gone) goneTemperatures.insert(sensor.identity);
    }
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
  for (const Control& control : controls_) ApplySetupResult(control.identity);
  for (const std::string& identity : options_.leaveAlone) Log("leaving " + identity + " alone");
}

const ControlStatus* OutputDriver::Status(const std::string& identity) const {
  for (const Control& control : controls_)
    if (control.identity == identity) return &control.status;
  return nullptr;
}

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
    SourceAgainstLimit against{sensor, *read.value, kDefaultCriticalLimit, "default limit"};
    if (Believable(read.critical))
      against = {sensor, *read.value, *read.critical, "critical limit"};
    else if (Believable(read.high))
      against = {sensor, *read.value, *read.high, "high limit"};
    if (!sources.hottest ||
        against.temperature - against.limit > sources.hottest->temperature - sources.hottest->limit)
      sources.hottest = against;
  }
  if (sources.failed.empty() && total > 0) sources.temperature = weighted / total;
  return sources;
}

void OutputDriver::LogChanges(const Control& control, const ControlStatus& before,
                              const std::optional<SourceAgainstLimit>& hottest) const {
  const ControlStatus& now = control.status;
  if (now.stalled != before.stalled)
    Log(control.identity + (now.stalled ? ": fan stalled (0 rpm after a start kick); full duty"
                                        : ": fan turns again"));
  if (now.lostSource != before.lostSource) {
    std::string sensors;
    for (const std::string& sensor : now.lostSensors) sensors += " " + sensor;
    Log(control.identity +
        (now.lostSource ? ": lost its source temperature (" + sensors.substr(1) + "); full duty"
                        : ": source temperature reads again"));
  }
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
  if (!output.WriteDuty(duty)) {
    control.writtenDuty = -1;
    return;
  }
  control.writtenDuty = duty;
  auto shown = output.ReadDuty();
  control.dutyReadBack = shown ? shown.Value() : duty;
}

void OutputDriver::KeepDuty(Control& control, PwmOutput& output) {
  auto duty = output.ReadDuty();
  if (!duty) return;  // a write that fails next says so
  if (duty.Value() == control.dutyReadBack) {
    control.foreignDutySeen.reset();
    return;
  }
  if (control.foreignDutySeen != duty.Value())
    Log(control.identity + ": duty was changed to " + std::to_string(duty.Value()) +
        " by someone else; putting it back");
  control.foreignDutySeen = duty.Value();
  control.writtenDuty = -1;
}

void OutputDriver::Tick(std::chrono::milliseconds now) {
  backend_->Refresh(now);
  readings_.clear();
  for (const SensorReading& sensor : backend_->Sensors()) readings_[sensor.identity] = &sensor;

  for (Control& control : controls_) {
    PwmOutput* output = backend_->Output(control.identity);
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
    const ControlSettings settings = service_->Settings(control.identity);
    const ControlStatus before = control.status;
    ControlStatus status;

    TickInput input;
    input.now = now;
    input.tickLength = options_.tick;
    SourceReadings sources = ReadSources(settings);
    input.sourceTemperature = sources.temperature;
    status.lostSensors = std::move(sources.failed);
    if (sources.hottest)
      input.criticalExcess = sources.hottest->temperature - sources.hottest->limit;
    if (!control.fanIdentity.empty()) {
      auto fan = readings_.find(control.fanIdentity);
      if (fan != readings_.end() && fan->second->value) {
        status.rpm = fan->second->value;
        input.rpm = static_cast<int>(std::lround(*status.rpm));
      }
    }
    const std::string identity = control.identity;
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

    if (controlling_ && !asleep_ && output) {
      if (!keeper_.Owns(identity)) {
        core::Status taken = keeper_.Take(*output);
        if (!taken && !control.takeRefusedLogged)
          Log("cannot take " + identity + ": " + taken.Error());
        control.takeRefusedLogged = !taken;
        control.writtenDuty = -1;
      } else if (keeper_.KeepManual(*output)) {
        control.writtenDuty = -1;  // whoever changed the mode may have changed the duty too
      } else if (control.writtenDuty >= 0) {
        KeepDuty(control, *output);
      }
      // Written when it changes: a tick with nothing new writes nothing.
      if (keeper_.Owns(identity) && outcome.duty != control.writtenDuty)
        WriteDuty(control, *output, outcome.duty);
    }
    status.owned = keeper_.Owns(identity);
    if (const FanCalibration* calibration = service_->Calibration(identity);
        calibration && status.owned) {
      if (auto event = control.slowFan.Observe(now, status.duty, status.rpm, *calibration))
        Log(identity + ": " + *event);
    } else {
      control.slowFan.Reset();
    }
    control.status = status;
    LogChanges(control, before, sources.hottest);
  }
}

bool OutputDriver::GiveAllBack() {
  std::map<std::string, PwmOutput*> outputs;
  for (const Control& control : controls_)
    outputs[control.identity] = backend_->Output(control.identity);
  bool allBack = keeper_.GiveAllBack(outputs);
  for (Control& control : controls_) {
    control.status.owned = keeper_.Owns(control.identity);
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

bool OutputDriver::PauseForSleep() {
  asleep_ = true;
  return GiveAllBack();
}

void OutputDriver::WakeFromSleep() { asleep_ = false; }

void OutputDriver::Resume() {
  if (!controlling_) Log("resuming control");
  controlling_ = true;
}

// --- The fan setup's hold -----------------------------------------------------------------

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

core::Expected<int> OutputDriver::HoldForSetup(const std::string& identity) {
  Control* control = Find(identity);
  PwmOutput* output = backend_->Output(identity);
  if (!control || !output) return core::Failure{"no output " + identity};
  if (asleep_) return core::Failure{"the machine is going to sleep"};
  if (control->held) return core::Failure{identity + " is held already"};
  auto duty = output->ReadDuty();
  auto mode = output->ReadMode();
  if (!duty || !mode)
    return core::Failure{identity + ": cannot read " + (duty ? mode.Error() : duty.Error())};
  int held = control->writtenDuty >= 0 ? control->writtenDuty : duty.Value();
  if (!keeper_.Owns(identity)) {
    if (core::Status taken = keeper_.Take(*output); !taken)
      return core::Failure{"cannot take " + identity + ": " + taken.Error()};
    control->takenForSetup = true;
    held = duty.Value();
    // In full speed mode the register means nothing; holding it would slow the fan down.
    if (mode.Value() == 0) held = kFullDuty;
    if (core::Status written = output->WriteDuty(held); !written) {
      keeper_.GiveOneBack(*output);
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
  if (PwmOutput* output = backend_->Output(identity)) keeper_.GiveOneBack(*output);
  control->status.owned = keeper_.Owns(identity);
}

bool OutputDriver::Held(const std::string& identity) const {
  const Control* control = Find(identity);
  return control && control->held && keeper_.Owns(identity);
}

void OutputDriver::ApplySetupResult(const std::string& identity) {
  Control* control = Find(identity);
  if (!control) return;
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

std::vector<std::string> OutputDriver::FansOf(const std::string& identity) const {
  if (const FanPairing* pairing = service_->Pairing(identity)) return pairing->tachs;
  const Control* control = Find(identity);
  if (!control || control->ruleFanIdentity.empty()) return {};
  return {control->ruleFanIdentity};
}

}  // namespace kelvaned
