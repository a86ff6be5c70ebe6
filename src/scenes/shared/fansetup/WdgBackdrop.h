// A widget that shows the window's own background where it stands, so whatever lies beneath it
// (the scene it covers) disappears and the widgets on it look as if on a fresh scene.
#pragma once

#include <functional>

#include "gui/scroll/MouseWheel.h"
#include "gui/widgets/GsWidget.h"

namespace gs {
class WdgImage;
}

class WdgBackdrop : public gs::GsWidget, public gs::WheelTarget {
 public:
  // `background` is the root of the widget tree, whose picture is the window's background.
  explicit WdgBackdrop(gs::WdgImage& background);

  // A turn of the wheel over the backdrop or a child that does not take it; the handler says
  // whether it took it.
  std::function<bool(int notches)> OnWheel;
  bool TakeWheel(int notches) override { return OnWheel && OnWheel(notches); }

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  gs::WdgImage& background_;
};
