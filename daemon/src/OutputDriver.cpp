#include "OutputDriver.h"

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

// What the output's pwm file holds; `otherwise` when it cannot be read.
int DutyAsRead(PwmOutput* output, int otherwise) {
  if (!output) return otherwise;
  auto duty = output->ReadDuty();
  return duty ? duty.Value() : otherwise;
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
    if (configured != options.minimalDuty.end()) control.minimalDuty = configured->second;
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
      if (output.identity == control.identity) entry.fanIdentity = output.fanIdentity;
    ControlTuning tuning = options_.TuningFor(control.identity);
    tuning.minimalDuty = control.minimalDuty;
    entry.loop = std::make_unique<CurveFollower>(tuning);
    controls_.push_back(std::move(entry));
  }
  service_ = std::make_unique<SettingsStore>(options_.stateDir / "kelvaned.state",
                                             std::move(defaults), std::move(temperatures),
                                             options_.importState, goneTemperatures);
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
    sensors = sensors.empty() ? "none is set" : sensors.substr(1);
    Log(control.identity + (now.lostSource
                                ? ": lost its source temperature (" + sensors + "); full duty"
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

OutputDriver::Control* OutputDriver::Find(const std::string& identity) {
  for (Control& control : controls_)
    if (control.identity == identity) return &control;
  return nullptr;
}

bool OutputDriver::Asked(const Control& control, const ControlSettings& settings) const {
  return settings.owned || (options_.take == TakeOutputs::All && !control.releasedThisRun);
}

void OutputDriver::Take(Control& control, PwmOutput& output) {
  if (keeper_.Owns(control.identity)) return;
  core::Status taken = keeper_.Take(output);
  if (!taken && !control.takeRefusedLogged)
    Log("cannot take " + control.identity + ": " + taken.Error());
  control.takeRefusedLogged = !taken;
  control.writtenDuty = -1;
}

void OutputDriver::Tick(std::chrono::milliseconds now) {
  backend_->Refresh(now);
  readings_.clear();
  for (const SensorReading& sensor : backend_->Sensors()) readings_[sensor.identity] = &sensor;

  for (Control& control : controls_) {
    PwmOutput* output = backend_->Output(control.identity);
    const ControlSettings settings = service_->Settings(control.identity);
    const ControlStatus before = control.status;
    ControlStatus status;

    SourceReadings sources = ReadSources(settings);
    std::optional<int> rpm;
    if (!control.fanIdentity.empty()) {
      auto fan = readings_.find(control.fanIdentity);
      if (fan != readings_.end() && fan->second->value) {
        status.rpm = fan->second->value;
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
    if (sources.hottest)
      input.criticalExcess = sources.hottest->temperature - sources.hottest->limit;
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
        Take(control, *output);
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
    // Released or asleep, the firmware runs it: show what it does, not what the curve would.
    if (!status.owned) status.duty = DutyAsRead(output, status.duty);
    control.status = status;
    LogChanges(control, before, sources.hottest);
  }
}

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
  if (core::Status stored = service_->Release(identity); !stored) return stored;
  control->releasedThisRun = true;
  // Taken again later, it starts afresh: no ramp, kick or stall count from before.
  control->loop = std::make_unique<CurveFollower>(control->loop->Tuning());
  control->writtenDuty = -1;
  control->foreignDutySeen.reset();
  control->status.stalled = control->status.lostSource = control->status.kicking = false;
  control->status.critical = false;
  control->status.lostSensors.clear();
  if (!keeper_.Owns(identity)) return core::Done{};
  Log("releasing " + identity + " to the firmware");
  const GiveBack result = keeper_.GiveOneBack(identity, backend_->Output(identity));
  control->status.owned = keeper_.Owns(identity);
  if (result == GiveBack::Failed || result == GiveBack::LeftAtFullDuty)
    return core::Failure{identity + " was not given back: " + Describe(result) + " (see the log)"};
  return core::Done{};
}

bool OutputDriver::GiveAllBack() {
  std::map<std::string, PwmOutput*> outputs;
  for (const Control& control : controls_)
    outputs[control.identity] = backend_->Output(control.identity);
  bool allBack = keeper_.GiveAllBack(outputs);
  for (Control& control : controls_) {
    control.status.owned = keeper_.Owns(control.identity);
    control.writtenDuty = -1;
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

}  // namespace kelvaned
