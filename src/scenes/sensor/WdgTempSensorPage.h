// The read-out page of the temperature sensors, in whole degrees Celsius.
#pragma once

#include <functional>

#include "hw/TempSensor.h"
#include "scenes/sensor/SensorPageOf.h"

class WdgTempSensorPage : public SensorPageOf<dali::TempSensor> {
 public:
  // The pointer entered or left the row of temperature sensor `index`; the scene wires them to
  // the temperature level's hot-spots.
  std::function<void(int index)> OnRowEnter;
  std::function<void(int index)> OnRowLeave;

 protected:
  HeaderItemList HeaderItems() const override;
  WdgSensor* NewRow() const override;
  double ShownValue(int index) override;
  // Rows report the pointer through OnRowEnter and OnRowLeave.
  void BuildRows() override;

 private:
  explicit WdgTempSensorPage(dali::TempSensor& sensor) : SensorPageOf(sensor) {}
  friend WdgTempSensorPage* NewTempPage(dali::TempSensor& sensor);
};

// A complete page over `sensor`, detached: give it a parent (which then owns it) or delete it.
WdgTempSensorPage* NewTempPage(dali::TempSensor& sensor = dali::TempSensor::Instance());
