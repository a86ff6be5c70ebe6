#include "SimulatedBoard.h"

#include "Log.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {
namespace {

constexpr double kAmbient = 28.0;
constexpr double kThermalSeconds = 12.0;   // how quickly a temperature settles
constexpr double kFanLagSeconds = 1.5;     // how quickly a fan's rpm follows its duty
constexpr int kSpinUpDuty = 20;            // below this a fan stands still
constexpr double kTypicalLoad = 0.5;       // where a demo sensor's resting value is reached
constexpr double kTypicalFlow = 0.5;       // ... with the fans at about half their top speed
constexpr double kRestingDutyShare = 0.6;  // a demo fan's resting rpm is at 60 % of its top

std::string Feature(const char* name, int number) {
  return std::string(SimulatedBoard::kChip) + "/" + name + std::to_string(number);
}

}  // namespace

// One fan and the pwm output that drives it. Before the daemon takes the output (mode 2) the
// board's firmware runs it from the CPU temperature.
struct SimulatedBoard::Fan {
  std::string label;
  double topRpm = 1800;
  int duty = 120;
  int mode = 2;
  double rpm = 0;
  bool stalled = false;
  bool* chipMissing = nullptr;

  int EffectiveDuty(double cpuTemperature) const {
    if (mode == 0) return 255;
    if (mode == kManualMode) return duty;
    return std::clamp(static_cast<int>(60 + (cpuTemperature - 40) * 5), 60, 255);
  }
  // The rpm the fan settles at.
  double TargetRpm(double cpuTemperature) const {
    const int effective = EffectiveDuty(cpuTemperature);
    return stalled || effective < kSpinUpDuty ? 0.0 : topRpm * effective / 255.0;
  }
};

// A voltage rail: its demo value with a slow wobble.
struct SimulatedBoard::Rail {
  std::string label;
  double volts = 0;
  double wobble = 0;  // volts either side
};

struct SimulatedBoard::Heat {
  std::string label;
  double rise = 40;         // degrees above ambient at full load with no airflow
  double cooling = 1.0;     // how much full airflow divides the rise
  std::size_t mainFan = 0;  // the fan that cools it most
  double temperature = kAmbient;
};

class SimulatedBoard::SimulatedPwm final : public PwmOutput {
 public:
  SimulatedPwm(std::string identity, Fan& fan) : identity_(std::move(identity)), fan_(fan) {}
  const std::string& Identity() const override { return identity_; }
  std::string RecordPath() const override { return {}; }
  core::Expected<int> ReadDuty() override {
    if (*fan_.chipMissing) return Gone();
    return fan_.duty;
  }
  core::Expected<int> ReadMode() override {
    if (*fan_.chipMissing) return Gone();
    return fan_.mode;
  }
  core::Status WriteDuty(int duty) override {
    if (*fan_.chipMissing) return Gone();
    fan_.duty = std::clamp(duty, 0, 255);
    return core::Done{};
  }
  core::Status WriteMode(int mode) override {
    if (*fan_.chipMissing) return Gone();
    if (mode < 0 || mode > 5) return core::Failure{"mode " + std::to_string(mode) + " refused"};
    fan_.mode = mode;
    return core::Done{};
  }

 private:
  static core::Failure Gone() { return {"the simulated chip is gone"}; }
  const std::string identity_;
  Fan& fan_;
};

SimulatedBoard::SimulatedBoard(double speed, const quillmon::DemoBoard& board) : speed_(speed) {
  const char* names[] = {"CPU Fan",       "Chassis Fan 1",   "Chassis Fan 2",  "Chassis Fan 3",
                         "Chassis Fan 4", "Assistant Fan 1", "Assistant Fan 2"};
  for (std::size_t i = 0; i < std::size(names); ++i) {
    auto fan = std::make_unique<Fan>();
    fan->label = names[i];
    fan->topRpm = i == 0 ? 2200 : 1500;
    // A fan the demo board lists turns as fast as it shows there.
    for (const quillmon::DemoSensor& demo : board.fans)
      if (demo.name == fan->label) fan->topRpm = demo.rest / kRestingDutyShare;
    fan->chipMissing = &chipMissing_;
    const int number = static_cast<int>(i) + 1;
    outputs_.push_back({Feature("pwm", number), fan->label, Feature("fan", number)});
    pwms_[outputs_.back().identity] =
        std::make_unique<SimulatedPwm>(outputs_.back().identity, *fan);
    fans_.push_back(std::move(fan));
  }
  // Each temperature settles at its demo resting value under typical load and airflow; the CPU
  // is cooled most by the CPU fan, the others each by one chassis fan.
  for (std::size_t i = 0; i < board.temperatures.size(); ++i) {
    const quillmon::DemoSensor& demo = board.temperatures[i];
    Heat heat;
    heat.label = demo.name;
    heat.cooling = i == 0 ? 1.6 : 1.0;
    heat.mainFan = i == 0 ? 0 : 1 + (i - 1) % 4;
    const double restingRise = std::max(1.0, demo.rest / 10.0 - kAmbient);
    heat.rise = restingRise * (1.0 + heat.cooling * kTypicalFlow) / kTypicalLoad;
    // The machine has been running before the daemon starts: it starts warm.
    heat.temperature = kAmbient + restingRise;
    heats_.push_back(heat);
  }
  if (heats_.empty()) heats_.push_back({"CPU", 55, 1.6, 0});
  for (const quillmon::DemoSensor& demo : board.voltages)
    rails_.push_back({demo.name, demo.rest / 1000.0, demo.amplitude / 1000.0});
  // ...and its fans already turn as the firmware drives them.
  for (auto& fan : fans_) fan->rpm = fan->TargetRpm(heats_[0].temperature);
  Publish();
}

std::unique_ptr<SimulatedBoard> SimulatedBoard::ForThisBoard(double speed) {
  auto name = quillmon::BoardNameFromEnvironment();
  if (!name) Log(name.Error() + "; simulating a generic board");
  const std::string product = name ? name.Value() : std::string();
  Log("simulating the demo board \"" + product + "\"");
  return std::make_unique<SimulatedBoard>(speed, quillmon::DemoBoardFor(product));
}

SimulatedBoard::~SimulatedBoard() = default;

PwmOutput* SimulatedBoard::Output(const std::string& identity) {
  auto found = pwms_.find(identity);
  return found == pwms_.end() ? nullptr : found->second.get();
}

double SimulatedBoard::LoadAt(double seconds) const {
  if (loadOverride_) return std::clamp(*loadOverride_, 0.0, 1.0);
  // A working day in two minutes: bursts of load over a steady background.
  const double cycle = std::fmod(seconds, 120.0);
  return cycle < 40 ? 0.25 : cycle < 80 ? 0.9 : 0.5;
}

void SimulatedBoard::Step(double seconds) {
  const double load = LoadAt(boardSeconds_);
  const double cpu = heats_[0].temperature;
  double airflow = 0;
  for (const auto& fan : fans_) airflow += fan->rpm / fan->topRpm;
  airflow /= static_cast<double>(fans_.size());
  for (Heat& heat : heats_) {
    const double own = fans_[heat.mainFan]->rpm / fans_[heat.mainFan]->topRpm;
    const double flow = 0.6 * own + 0.4 * airflow;
    const double settled = kAmbient + heat.rise * load / (1.0 + heat.cooling * flow);
    heat.temperature += (settled - heat.temperature) * (1.0 - std::exp(-seconds / kThermalSeconds));
  }
  for (auto& fan : fans_) {
    const double target = fan->TargetRpm(cpu);
    fan->rpm += (target - fan->rpm) * (1.0 - std::exp(-seconds / kFanLagSeconds));
    if (fan->stalled) fan->rpm = 0;
  }
  boardSeconds_ += seconds;
}

void SimulatedBoard::Refresh(std::chrono::milliseconds now) {
  if (last_) {
    double seconds = std::chrono::duration<double>(now - *last_).count() * speed_;
    // Large steps in small ones, so a fast clock keeps the model stable.
    while (seconds > 0) {
      const double step = std::min(seconds, 0.25);
      Step(step);
      seconds -= step;
    }
  }
  last_ = now;
  Publish();
}

void SimulatedBoard::Publish() {
  sensors_.clear();
  for (std::size_t i = 0; i < heats_.size(); ++i) {
    SensorReading reading;
    reading.identity = Feature("temp", static_cast<int>(i) + 1);
    reading.label = heats_[i].label;
    reading.kind = SensorKind::Temperature;
    reading.value = std::round(heats_[i].temperature * 10) / 10;
    reading.high = 80;
    reading.critical = 95;
    reading.alarm = *reading.value >= 80;
    sensors_.push_back(reading);
  }
  for (std::size_t i = 0; i < rails_.size(); ++i) {
    const Rail& rail = rails_[i];
    SensorReading reading;
    reading.identity = Feature("in", static_cast<int>(i));
    reading.label = rail.label;
    reading.kind = SensorKind::Voltage;
    const double wobble = rail.wobble * std::sin(boardSeconds_ / (7.0 + static_cast<double>(i)));
    reading.value = std::round((rail.volts + wobble) * 1000) / 1000;
    reading.low = std::round(rail.volts * 950) / 1000;
    reading.high = std::round(rail.volts * 1050) / 1000;
    sensors_.push_back(reading);
  }
  for (std::size_t i = 0; i < fans_.size(); ++i) {
    SensorReading reading;
    reading.identity = outputs_[i].fanIdentity;
    reading.label = fans_[i]->label;
    reading.kind = SensorKind::Fan;
    reading.value = std::round(fans_[i]->rpm);
    reading.low = 200;
    reading.alarm = fans_[i]->stalled;
    sensors_.push_back(reading);
  }
  for (SensorReading& reading : sensors_)
    if (chipMissing_ || deadSensors_.count(reading.identity)) reading.value.reset();
}

core::Status SimulatedBoard::SetFault(SimulatedFault fault, const std::string& target, bool on) {
  switch (fault) {
    case SimulatedFault::StalledFan:
      for (std::size_t i = 0; i < outputs_.size(); ++i)
        if (outputs_[i].identity == target || outputs_[i].fanIdentity == target) {
          fans_[i]->stalled = on;
          return core::Done{};
        }
      return core::Failure{"no simulated fan " + target};
    case SimulatedFault::DeadSensor:
      for (const SensorReading& reading : sensors_)
        if (reading.identity == target) {
          if (on)
            deadSensors_[target] = true;
          else
            deadSensors_.erase(target);
          Publish();
          return core::Done{};
        }
      return core::Failure{"no simulated sensor " + target};
    case SimulatedFault::MissingChip:
      if (target != kChip) return core::Failure{"no simulated chip " + target};
      chipMissing_ = on;
      Publish();
      return core::Done{};
  }
  return core::Failure{"unknown fault"};
}

SimulatedFault ParseFaultKind(const std::string& name, bool* known) {
  *known = true;
  if (name == "stall") return SimulatedFault::StalledFan;
  if (name == "dead-sensor") return SimulatedFault::DeadSensor;
  if (name == "missing-chip") return SimulatedFault::MissingChip;
  *known = false;
  return SimulatedFault::StalledFan;
}

}  // namespace kelvaned
