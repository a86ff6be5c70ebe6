// The mouse wheel for drawn widgets. A widget that scrolls derives from WheelTarget as well; a
// turn of the wheel is offered to the topmost widget under the pointer that takes the pointer,
// then to each widget on the way back up to the root, until one takes it.
#pragma once

#include "gui/widgets/GsWidget.h"

namespace gs {

class WheelTarget {
 public:
  // notches > 0: the wheel turned up (away from the user). False passes the turn on upwards.
  virtual bool TakeWheel(int notches) = 0;

 protected:
  WheelTarget() = default;
  ~WheelTarget() = default;
  WheelTarget(const WheelTarget&) = default;
  WheelTarget& operator=(const WheelTarget&) = default;
};

// Offers a turn over (x, y) (the root's parent coordinates, as for GsWidget::MouseMove) to the
// widgets under the pointer, deepest first. True when one took it.
bool DispatchMouseWheel(GsWidget& root, int notches, int x, int y);

}  // namespace gs
