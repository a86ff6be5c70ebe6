#pragma once
// A board in memory for the daemon's unit tests: one CPU temperature and pwm outputs whose
// drivers can be told to misbehave (refuse manual mode, fail duty writes), each left by the
// firmware in its own automatic mode and duty.

#include "Backend.h"

#include <map>
#include <memory>

namespace kelvaned::testing {

constexpr int kFirmwareMode = 5;
constexpr int kFirmwareDuty = 120;

class MemoryPwm final : public PwmOutput {
 public:
  explicit MemoryPwm(std::string identity) : identity_(std::move(identity)) {}
  const std::string& Identity() const override { return identity_; }
  std::string RecordPath() const override { return {}; }
  core::Expected<int> ReadDuty() override { return duty; }
  core::Expected<int> ReadMode() override { return mode; }
  core::Status WriteDuty(int value) override {
    if (dutyWritesFail) return core::Failure{"cannot write pwm: Input/output error"};
    duty = value;
    return core::Done{};
  }
  // A driver refusing manual mode takes the write and keeps its own mode.
  core::Status WriteMode(int value) override {
    if (!(refusesManual && value == kManualMode)) mode = value;
    return core::Done{};
  }

  int duty = kFirmwareDuty;
  int mode = kFirmwareMode;
  bool refusesManual = false;
  bool dutyWritesFail = false;

 private:
  const std::string identity_;
};

class MemoryBoard final : public Backend {
 public:
  explicit MemoryBoard(const std::vector<std::string>& outputs) {
    SensorReading temperature;
    temperature.identity = "board-isa-0290/temp1";
    temperature.label = "CPU";
    temperature.kind = SensorKind::Temperature;
    temperature.value = 45;
    sensors_.push_back(temperature);
    for (const std::string& identity : outputs) {
      outputs_.push_back({identity, identity.substr(identity.find('/') + 1), ""});
      pwms_[identity] = std::make_unique<MemoryPwm>(identity);
    }
  }

  const char* Name() const override { return "memory"; }
  void Refresh(std::chrono::milliseconds) override {}
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return outputs_; }
  PwmOutput* Output(const std::string& identity) override { return Pwm(identity); }

  MemoryPwm* Pwm(const std::string& identity) {
    auto found = pwms_.find(identity);
    return found == pwms_.end() ? nullptr : found->second.get();
  }

 private:
  std::vector<SensorReading> sensors_;
  std::vector<OutputDescription> outputs_;
  std::map<std::string, std::unique_ptr<MemoryPwm>> pwms_;
};

}  // namespace kelvaned::testing
