// The read-out page of the fans, in revolutions per minute.
#pragma once

#include "hw/FanSensor.h"
#include "scenes/sensor/SensorPageOf.h"

class FanAssignments;

class WdgFanSensorPage : public SensorPageOf<dali::FanSensor> {
 protected:
  HeaderItemList HeaderItems() const override;
  WdgSensor* NewRow() const override;
  double ShownValue(int index) override;

 private:
  WdgFanSensorPage(dali::FanSensor& sensor, const FanAssignments* assignments)
      : SensorPageOf(sensor), assignments_(assignments) {}
  friend WdgFanSensorPage* NewFanPage(dali::FanSensor& sensor, const FanAssignments* assignments);

  const FanAssignments* assignments_;  // colours the rows' alarms; may be null
};

// A complete page over `sensor`, detached: give it a parent (which then owns it) or delete it.
// The rows colour their alarms by `assignments` when given.
WdgFanSensorPage* NewFanPage(dali::FanSensor& sensor = dali::FanSensor::Instance(),
                             const FanAssignments* assignments = nullptr);
