// The information panel of a temperature sensor.
#pragma once

#include "hw/ProbeData.h"
#include "scenes/sensor/WdgInformation.h"

class WdgTempInformation : public WdgInformation {
 public:
  gs::WdgLabel& StatusLabel() const { return *statusLabel_; }
  // Says why the sensor shows no reading; empty when it reads.
  void ShowSensorStatus(dali::ReadingStatus status);

 protected:
  void LoadBackground() override;

 private:
  WdgTempInformation() = default;
  friend WdgTempInformation* NewTempInformation();

  gs::WdgLabel* statusLabel_ = nullptr;  // child: owned by the widget tree
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgTempInformation* NewTempInformation();
