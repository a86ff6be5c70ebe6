// The weight slider of a thermal weight box: 0 to 100 percent, the label showing the share of
// the range ("0%" at first) and turning orange when the three weights add up to 100.
#pragma once

#include "scenes/shared/WdgTrackSlider.h"

class WdgWightSlider : public WdgTrackSlider {
 public:
  WdgWightSlider();

 protected:
  // position x 100 / (Max - Min) percent, or 0% for an empty range.
  void ShowValue() override;
};
