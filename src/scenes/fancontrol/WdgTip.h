// The tip beside the chart's running point: a frame of nine pictures stretched to the tip's size,
// a pointer under it, and the temperature and duty percentage with their unit icons. The frame is
// composed at the first paint after a size change, not at every paint.
#pragma once

#include "gui/widgets/GsWidget.h"
#include "scenes/fancontrol/TipValueText.h"

class WdgTip : public gs::GsWidget {
 public:
  // Ignores the mouse; the frame follows every size change.
  WdgTip();

  // Shows the two values ("%02d"); repaints when they changed.
  void SetValues(int temperature, int percent);
  int Temperature() const { return temperature; }
  int Percent() const { return percent; }

  // The frame part of the height (the pointer hangs below it) and the pointer's size; the chart
  // places the tip so that the pointer touches the running point's marker.
  int FrameHeight() const;
  // Distance from the tip's left edge to its pointer (a share of the frame width).
  double PointerOffset() const;
  static int PointerWidth();
  static int PointerHeight();
  // The composed frame (tests look at it).
  const TBitmap& Frame() const { return frame; }

  // Never lower than the frame's left pieces and the pointer stacked.
  void SetHeight(int height) override;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  int MinimumHeight() const;
  void ComposeFrame();

  TBitmap frame;  // width x (height - pointer height), recomposed after a resize
  TipValueText values;
  int temperature = 0;
  int percent = 0;
};
