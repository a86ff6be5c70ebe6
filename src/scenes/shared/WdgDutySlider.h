// The fixed-duty slider of the third fan: its label shows the position itself as a percentage
// (empty until the first change).
#pragma once

#include "scenes/shared/WdgTrackSlider.h"

class WdgDutySlider : public WdgTrackSlider {
 public:
  WdgDutySlider();

 protected:
  void ShowValue() override;
};
