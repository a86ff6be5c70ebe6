// The read-out page of the temperature sensors, in whole degrees Celsius.
#pragma once

#include "hw/TempSensor.h"
#include "scenes/sensor/SensorPageOf.h"

class WdgTempSensorPage : public SensorPageOf<dali::TempSensor> {
 protected:
  HeaderItemList HeaderItems() const override;
  WdgSensor* NewRow() const override;
  double ShownValue(int index) override;
  // Rows also light up the hot-spot of their sensor on the temperature level.
  void BuildRows() override;

 private:
  explicit WdgTempSensorPage(dali::TempSensor& sensor) : SensorPageOf(sensor) {}
  friend WdgTempSensorPage* NewTempPage(dali::TempSensor& sensor);
};

// A complete page over `sensor`, detached: give it a parent (which then owns it) or delete it.
WdgTempSensorPage* NewTempPage(dali::TempSensor& sensor = dali::TempSensor::Instance());
