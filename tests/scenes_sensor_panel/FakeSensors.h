// The three sensor handles over an in-process hardware monitor whose tables a test sets up; the
// monitor keeps what the program hands back (alert switches, names) as the real library does.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "FakeHardwareMonitor.h"
#include "hw/FanSensor.h"
#include "hw/ProbeTables.h"
#include "hw/TempSensor.h"
#include "hw/VoltSensor.h"
#include "scenes/sensor/WdgInfoPanel.h"

namespace sensor_panel_test {

constexpr int kVoltKind = 2, kTempKind = 3, kFanKind = 4;

class FakeSensors {
 public:
  explicit FakeSensors(std::map<int, std::vector<dali::ProbeDataA>> tables)
      : world(fake_monitor::Reset(std::move(tables))),
        probeTables([] { return std::optional<dali::HardwareMonitorFunctions>(fake_monitor::Functions()); }),
        temperatures(std::make_unique<dali::TempSensorImpNew>(probeTables)),
        fans(std::make_unique<dali::FanSensorImpNew>(probeTables)),
        voltages(std::make_unique<dali::VoltSensorImpNew>(probeTables)) {}

  PanelSensors Handles() { return {temperatures, fans, voltages}; }
  // The monitor's own record: what the next read returns and what a write-back changed.
  dali::ProbeDataA& Record(int kind, int index) { return world.tables[kind].at(static_cast<std::size_t>(index)); }

  fake_monitor::World& world;
  dali::ProbeTables probeTables;
  dali::TempSensor temperatures;
  dali::FanSensor fans;
  dali::VoltSensor voltages;
};

}  // namespace sensor_panel_test
