// The tab of a sensor level: a 496-pixel window onto content three times as wide. The level's
// picture sits in the middle third, which is what shows; information panels wait in the right
// third and slide into view from there.
#pragma once

#include "gui/widgets/GsWidget.h"
#include "platform/TBitmap.h"

class WdgTab : public gs::GsWidget {
 public:
  static constexpr int kWidth = 496;
  static constexpr int kHeight = 429;

  // Empty picture; the visible window is content x 496 to 992.
  WdgTab();

  // The level loads its tab picture into this; it is drawn over the visible window.
  TBitmap& Picture() { return picture; }

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TBitmap picture{0, 0, pf32bit};
};
