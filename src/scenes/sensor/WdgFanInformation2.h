// The information panel of a fan that has no fan control settings: no Setting button.
#pragma once

#include "scenes/sensor/WdgInformation.h"

class WdgFanInformation2 : public WdgInformation {
 protected:
  void LoadBackground() override;

 private:
  WdgFanInformation2() = default;
  friend WdgFanInformation2* NewFanInformation2();
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgFanInformation2* NewFanInformation2();
