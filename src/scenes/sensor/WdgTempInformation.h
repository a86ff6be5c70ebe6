// The information panel of a temperature sensor.
#pragma once

#include "scenes/sensor/WdgInformation.h"

class WdgTempInformation : public WdgInformation {
 protected:
  void LoadBackground() override;

 private:
  WdgTempInformation() = default;
  friend WdgTempInformation* NewTempInformation();
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgTempInformation* NewTempInformation();
