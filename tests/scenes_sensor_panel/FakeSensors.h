// The three sensor handles over tables of the test's own: an in-process hardware monitor whose
// tables a test sets up (it keeps what the program hands back, as the real library does), or
// any other binding such as the real library.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "FakeHardwareMonitor.h"
#include "hw/FanSensor.h"
#include "hw/ProbeTables.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"
#include "scenes/sensor/WdgInfoPanel.h"

namespace sensor_panel_test {

constexpr int kVoltKind = 2, kTempKind = 3, kFanKind = 4;

class SensorSet {
 public:
  explicit SensorSet(dali::ProbeTables::Binder binder)
      : probeTables(std::move(binder)),
        temperatures(std::make_unique<dali::TempSensorImpNew>(probeTables)),
        fans(std::make_unique<dali::FanSensorImpNew>(probeTables)),
        voltages(std::make_unique<dali::VoltSensorImpNew>(probeTables)) {}

  PanelSensors Handles() { return {temperatures, fans, voltages}; }

  dali::ProbeTables probeTables;
  dali::TempSensor temperatures;
  dali::FanSensor fans;
  dali::VoltSensor voltages;
};

class FakeSensors : public SensorSet {
 public:
  explicit FakeSensors(std::map<int, std::vector<dali::ProbeDataA>> tables)
      : SensorSet(BindFake(std::move(tables))), world(fake_monitor::TheWorld()) {}

  // The monitor's own record: what the next read returns and what a write-back changed.
  dali::ProbeDataA& Record(int kind, int index) {
    return world.tables[kind].at(static_cast<std::size_t>(index));
  }

  fake_monitor::World& world;

 private:
  static dali::ProbeTables::Binder BindFake(std::map<int, std::vector<dali::ProbeDataA>> tables) {
    fake_monitor::Reset(std::move(tables));
    return [] { return std::optional<dali::HardwareMonitorFunctions>(fake_monitor::Functions()); };
  }
};

}  // namespace sensor_panel_test
