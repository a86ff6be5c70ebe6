#include "SimulatedBoard.h"

#include "Log.h"

#include <algorithm>
#include <cmath>

namespace kelvaned {
namespace {

constexpr double kAmbient = 28.0;
constexpr double kThermalSeconds = 12.0;   // how quickly a temperature settles
constexpr double kFanLagSeconds = 1.5;     // how quickly a fan's rpm follows its duty
constexpr double kTypicalLoad = 0.5;       // where a demo sensor's resting value is reached
constexpr double kTypicalFlow = 0.5;       // ... with the fans at about half their top speed
constexpr double kRestingDutyShare = 0.6;  // a demo fan's resting rpm is at 60 % of its top
constexpr int kFirmwareDuty = 120;         // pwmN as the board's firmware leaves it
constexpr int kFirmwareMode = 2;

std::string Feature(const char* name, int number) {
  return std::string(SimulatedBoard::kChip) + "/" + name + std::to_string(number);
}

// What is plugged into each header, in header order, and the output that drives it. The stop
// duties lie under the lowest duty a profile asks for (the minimal duty, 15 %), so no profile
// stops a turning fan; the start duties differ from fan to fan, as real ones do. Both fans of the
// crossed pair turn alike, so while the two outputs run one duty nobody can tell them apart.
struct Header {
  const char* label;
  FanKind kind;
  std::size_t output;
  double startPercent;
  double stopPercent;
  double topRpm;
};
constexpr Header kHeaders[] = {
    {"CPU Fan", FanKind::Fan, 0, 20, 12, 2200},
    {"Chassis Fan 1", FanKind::Fan, 1, 24, 13, 1500},
    {"Chassis Fan 2", FanKind::Fan, 2, 26, 14, 1500},
    {"Chassis Fan 3", FanKind::Fan, 4, 22, 12, 1500},  // driven by pwm5
    {"Chassis Fan 4", FanKind::Fan, 3, 25, 13, 1500},  // driven by pwm4
    {"Assistant Fan 1", FanKind::Nothing, 5, 0, 0, 0},
    {"Assistant Fan 2", FanKind::Pump, 6, 0, 0, 1500},
};
constexpr double kPumpFloorRpm = 600;

}  // namespace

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

// One output of the simulated chip: its registers are the physics' registers.
class SimulatedBoard::SimulatedPwm final : public PwmOutput {
 public:
  SimulatedPwm(std::string identity, FanPhysics& fans, std::size_t output, const bool& chipMissing)
      : identity_(std::move(identity)), fans_(fans), output_(output), chipMissing_(chipMissing) {}
  const std::string& Identity() const override { return identity_; }
  std::string RecordPath() const override { return {}; }
  core::Expected<int> ReadDuty() override {
    if (chipMissing_) return Gone();
    return fans_.Duty(output_);
  }
  core::Expected<int> ReadMode() override {
    if (chipMissing_) return Gone();
    return fans_.Mode(output_);
  }
  core::Status WriteDuty(int duty) override {
    if (chipMissing_) return Gone();
    fans_.WriteDuty(output_, duty);
    return core::Done{};
  }
  core::Status WriteMode(int mode) override {
    if (chipMissing_) return Gone();
    if (mode < 0 || mode > 5) return core::Failure{"mode " + std::to_string(mode) + " refused"};
    fans_.WriteMode(output_, mode);
    return core::Done{};
  }

 private:
  static core::Failure Gone() { return {"the simulated chip is gone"}; }
  const std::string identity_;
  FanPhysics& fans_;
  const std::size_t output_;
  const bool& chipMissing_;
};

SimulatedBoard::SimulatedBoard(double speed, const quillmon::DemoBoard& board) : speed_(speed) {
  // Before the daemon takes an output (mode 2) the board's firmware runs it from the CPU
  // temperature.
  const FirmwareCurve firmware{40, 60, 5, std::nullopt};
  std::vector<OutputTraits> outputTraits(std::size(kHeaders),
                                         OutputTraits{kFirmwareDuty, kFirmwareMode, firmware});
  std::vector<FanTraits> fanTraits;
  for (const Header& header : kHeaders) {
    FanTraits fan = FanTraits::Empty();
    if (header.kind == FanKind::Fan)
      fan = FanTraits::Fan(header.output, header.startPercent, header.stopPercent, header.topRpm);
    if (header.kind == FanKind::Pump)
      fan = FanTraits::Pump(header.output, kPumpFloorRpm, header.topRpm);
    // A fan the demo board lists turns as fast as it shows there.
    for (const quillmon::DemoSensor& demo : board.fans)
      if (demo.name == header.label && header.kind != FanKind::Nothing)
        fan.topRpm = demo.rest / kRestingDutyShare;
    fan.lagSeconds = kFanLagSeconds;
    fanTraits.push_back(fan);
    fanLabels_.push_back(header.label);
  }
  fans_ = std::make_unique<FanPhysics>(std::move(outputTraits), std::move(fanTraits));
  // Each control carries the name of the same-numbered header, as the rule pairs them.
  for (std::size_t i = 0; i < fanLabels_.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    outputs_.push_back({Feature("pwm", number), fanLabels_[i], Feature("fan", number)});
    pwms_[outputs_.back().identity] =
        std::make_unique<SimulatedPwm>(outputs_.back().identity, *fans_, i, chipMissing_);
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
  for (std::size_t output = 0; output < fans_->OutputCount(); ++output)
    fans_->SetTemperature(output, heats_[0].temperature);
  fans_->Settle();
  fans_->Step(std::chrono::duration<double>(boardSeconds_));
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

double SimulatedBoard::Airflow(std::size_t header) const {
  const double top = fans_->Fan(header).topRpm;
  return top > 0 ? fans_->Rpm(header) / top : 0.0;
}

void SimulatedBoard::Step(double seconds) {
  const double load = LoadAt(boardSeconds_);
  const double cpu = heats_[0].temperature;
  // The mean over the headers that hold something: an empty one moves no air, and counts none.
  double airflow = 0;
  int plugged = 0;
  for (std::size_t header = 0; header < fans_->FanCount(); ++header) {
    if (fans_->Fan(header).kind == FanKind::Nothing) continue;
    airflow += Airflow(header);
    ++plugged;
  }
  airflow /= std::max(1, plugged);
  for (Heat& heat : heats_) {
    const double flow = 0.6 * Airflow(heat.mainFan) + 0.4 * airflow;
    const double settled = kAmbient + heat.rise * load / (1.0 + heat.cooling * flow);
    heat.temperature += (settled - heat.temperature) * (1.0 - std::exp(-seconds / kThermalSeconds));
  }
  for (std::size_t output = 0; output < fans_->OutputCount(); ++output)
    fans_->SetTemperature(output, cpu);
  boardSeconds_ += seconds;
  fans_->Step(std::chrono::duration<double>(boardSeconds_));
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
  for (std::size_t header = 0; header < fanLabels_.size(); ++header) {
    SensorReading reading;
    reading.identity = Feature("fan", static_cast<int>(header) + 1);
    reading.label = fanLabels_[header];
    reading.kind = SensorKind::Fan;
    reading.value = fans_->Tach(header);
    // The firmware watches the headers that hold a fan (an unused one has no minimum set).
    if (fans_->Fan(header).kind != FanKind::Nothing) reading.low = 200;
    reading.alarm = fans_->Stalled(header);
    sensors_.push_back(reading);
  }
  for (SensorReading& reading : sensors_)
    if (chipMissing_ || deadSensors_.count(reading.identity)) reading.value.reset();
}

core::Status SimulatedBoard::SetFault(SimulatedFault fault, const std::string& target, bool on) {
  switch (fault) {
    case SimulatedFault::StalledFan: {
      // A fan identity names its header; an output's identity the fans it really drives.
      bool found = false;
      for (std::size_t header = 0; header < fans_->FanCount(); ++header) {
        const bool named = Feature("fan", static_cast<int>(header) + 1) == target;
        const bool driven = fans_->Fan(header).kind != FanKind::Nothing &&
                            outputs_.at(fans_->Fan(header).output).identity == target;
        if (!named && !driven) continue;
        fans_->SetStalled(header, on);
        found = true;
      }
      if (!found) return core::Failure{"no simulated fan " + target};
      return core::Done{};
    }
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
