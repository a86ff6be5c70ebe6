// The fan-overtime slider: one position per firmware option; its owner sets the label to the
// option's text.
#pragma once

#include "scenes/shared/WdgTrackSlider.h"

class WdgOtcsSlider : public WdgTrackSlider {
 public:
  WdgOtcsSlider();

  // The value label shows `text`.
  void SetText(const UnicodeString& text);
};
