// The tip that follows the pointer over a chart point: one picture with the point's temperature
// and duty percentage and their unit icons.
#pragma once

#include "gui/widgets/GsWidget.h"
#include "scenes/fancontrol/TipValueText.h"

class WdgTipNew : public gs::GsWidget {
 public:
  // Hidden, ignoring the mouse, sized to its picture.
  WdgTipNew();

  // Shows the two values ("%02d"); repaints when they changed.
  void SetValues(int temperature, int percent);
  int Temperature() const { return temperature; }
  int Percent() const { return percent; }

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TipValueText values;
  int temperature = 0;
  int percent = 0;
};
