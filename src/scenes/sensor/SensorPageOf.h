// A sensor page over one of the sensor handles (dali::TempSensor, FanSensor, VoltSensor), which
// share their member names; the concrete page adds its header, its rows and how it shows a
// reading.
#pragma once

#include <string>

#include "hw/ProbeData.h"
#include "scenes/sensor/WdgSensorPage.h"

template <class Sensor>
class SensorPageOf : public WdgSensorPage {
 protected:
  // `sensor` is process-wide (or a test's) and outlives the page.
  explicit SensorPageOf(Sensor& sensor) : sensor(sensor) {}

  bool RefreshSensors() override { return sensor.Refresh(); }
  int SensorCount() override { return sensor.Count(); }
  std::string SensorName(int index) override { return sensor.Name(Unsigned(index)); }
  bool SensorWarning(int index) override { return sensor.Warning(Unsigned(index)) != 0; }
  bool SensorReads(int index) override {
    return sensor.Status(Unsigned(index)) != dali::ReadingStatus::Failed;
  }
  std::string SensorIdentity(int index) override { return sensor.Identity(Unsigned(index)); }
  bool SensorAlertEnabled(int index) override { return sensor.AlertEnabled(Unsigned(index)) != 0; }
  bool SetSensorAlertEnabled(int index, bool on) override {
    return sensor.SetAlertEnabled(Unsigned(index), on) >= 0;
  }

  Sensor& sensor;

 private:
  static unsigned Unsigned(int index) { return static_cast<unsigned>(index); }
};
