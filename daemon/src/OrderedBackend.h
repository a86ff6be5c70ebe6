#pragma once
// A backend whose sensors come in the daemon's persisted first-seen order: the same order on
// every start, however the chips were enumerated. A sensor known from an earlier run that is
// not there now keeps its place, marked gone, with its stored label and no value, until the
// order forgets it (see SensorOrder.h: kept while the daemon's state refers to it).

#include "Backend.h"
#include "core/support/SensorOrder.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace kelvaned {

class OrderedBackend final : public Backend {
 public:
  // `orderFile` keeps the order (in the state folder); problems reading it are logged.
  OrderedBackend(std::unique_ptr<Backend> inner, std::filesystem::path orderFile);

  const char* Name() const override { return inner_->Name(); }
  void Refresh(std::chrono::milliseconds now) override;
  const std::vector<SensorReading>& Sensors() const override { return sensors_; }
  const std::vector<OutputDescription>& Outputs() const override { return inner_->Outputs(); }
  PwmOutput* Output(const std::string& identity) override { return inner_->Output(identity); }
  SimulatedBoard* Simulation() override { return inner_->Simulation(); }

  // What says whether something (a control's weights) refers to a sensor. Until it is given,
  // no gone sensor is forgotten, since what the state refers to is not known yet.
  void KeepReferred(std::function<bool(const std::string& identity)> referred);

 private:
  void Arrange();

  std::unique_ptr<Backend> inner_;
  core::SensorOrder order_;
  std::function<bool(const std::string&)> referred_;
  std::vector<SensorReading> sensors_;
};

SensorKind KindFromName(const std::string& name);

}  // namespace kelvaned
