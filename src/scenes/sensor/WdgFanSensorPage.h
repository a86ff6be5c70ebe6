// The read-out page of the fans, in revolutions per minute.
#pragma once

#include "hw/FanSensor.h"
#include "scenes/sensor/SensorPageOf.h"

class WdgFanSensorPage : public SensorPageOf<dali::FanSensor> {
 protected:
  HeaderItemList HeaderItems() const override;
  WdgSensor* NewRow() const override;
  double ShownValue(int index) override;

 private:
  explicit WdgFanSensorPage(dali::FanSensor& sensor) : SensorPageOf(sensor) {}
  friend WdgFanSensorPage* NewFanPage(dali::FanSensor& sensor);
};

// A complete page over `sensor`, detached: give it a parent (which then owns it) or delete it.
WdgFanSensorPage* NewFanPage(dali::FanSensor& sensor = dali::FanSensor::Instance());
