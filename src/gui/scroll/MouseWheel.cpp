#include "gui/scroll/MouseWheel.h"

#include <vector>

namespace gs {

bool DispatchMouseWheel(GsWidget& root, int notches, int x, int y) {
  if (!root.Visible() || !root.Enabled() || root.IgnoreMouse) return false;
  // The chain of widgets under the pointer, root first; ChildAt skips hidden, disabled and
  // mouse-ignoring children as the pointer dispatch does.
  std::vector<GsWidget*> chain{&root};
  TPoint p{x, y};
  for (GsWidget* widget = &root; widget != nullptr;) {
    p = TPoint{p.X - widget->Left() + widget->ScrollOffset().X,
               p.Y - widget->Top() + widget->ScrollOffset().Y};
    widget = widget->ChildAt(p.X, p.Y);
    if (widget != nullptr) chain.push_back(widget);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    auto* target = dynamic_cast<WheelTarget*>(*it);
    if (target != nullptr && target->TakeWheel(notches)) return true;
  }
  return false;
}

}  // namespace gs
