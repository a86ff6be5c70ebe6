// The read-out page of the voltages, in volts with three decimals.
#pragma once

#include "hw/VoltSensor.h"
#include "scenes/sensor/SensorPageOf.h"

class WdgVoltageSensorPage : public SensorPageOf<dali::VoltSensor> {
 protected:
  HeaderItemList HeaderItems() const override;
  WdgSensor* NewRow() const override;
  double ShownValue(int index) override;

 private:
  explicit WdgVoltageSensorPage(dali::VoltSensor& sensor) : SensorPageOf(sensor) {}
  friend WdgVoltageSensorPage* NewVoltagePage(dali::VoltSensor& sensor);
};

// A complete page over `sensor`, detached: give it a parent (which then owns it) or delete it.
WdgVoltageSensorPage* NewVoltagePage(dali::VoltSensor& sensor = dali::VoltSensor::Instance());
