// Pointer dispatch of GsWidget. Events enter at the root in the host's client coordinates; each
// widget turns them into its content coordinates and hands them to the captured child or the
// child under the pointer.
//
//   event      | routed to                          | this widget's own hooks
//   -----------+------------------------------------+---------------------------------------------
//   move       | captured child while Left is held, | enter (once), then DoMouseMove/OnMouseMove
//              | else the topmost child under it;   | when no child took it; OnMouseMove also with
//              | every other child leaves           | woPropagate
//   press      | captured child, else child under   | when no child took it (the widget captures
//              | it (which becomes captured)        | itself) or with woPropagate
//   release    | captured child, else child under   | only when no child took it: a left release
//              | it; the capture ends with the      | of a self-captured widget clicks and ends
//              | child's                            | the capture; other buttons keep it
//
// Hooks may change the tree while an event is being routed, so the children are walked on a copy
// and each one is checked to still be ours before it is called.

#include "gui/widgets/GsWidget.h"

namespace gs {

TPoint GsWidget::ToContent(int x, int y) const {
  return TPoint{x - left_ + scrollOffset_.X, y - top_ + scrollOffset_.Y};
}

GsWidget* GsWidget::ChildAt(int x, int y) const {
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    GsWidget* child = *it;
    if (child->TakesPointer() && child->ContainsPoint(x, y)) return child;
  }
  return nullptr;
}

void GsWidget::SetCaptured(GsWidget* widget) {
  if (widget == captured_) return;
  // Release the whole chain below us; a widget that captured itself ends it.
  GsWidget* released = captured_;
  captured_ = nullptr;
  while (released != nullptr && released != this) {
    GsWidget* next = released->captured_;
    released->captured_ = nullptr;
    if (next == released) break;
    released = next;
  }
  captured_ = widget;
}

void GsWidget::MouseMove(TShiftState shift, int x, int y) {
  if (!TakesPointer()) return;
  const TPoint p = ToContent(x, y);

  GsWidget* target = CapturedChild();
  if (target != nullptr && !shift.Contains(ssLeft)) {
    SetCaptured(nullptr);
    target = nullptr;
  }

  const std::vector<GsWidget*> children = children_;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    GsWidget* child = *it;
    if (!HasChild(child)) continue;
    if (target == nullptr && child->TakesPointer() && child->ContainsPoint(p.X, p.Y))
      target = child;
    if (child != target) child->LeaveTree();
  }

  if (!hovered_) {
    hovered_ = true;
    DoMouseEnter();
    if (OnMouseEnter) OnMouseEnter(this);
  }

  if (target != nullptr && HasChild(target)) {
    target->MouseMove(shift, p.X, p.Y);
    if (Options.Contains(woPropagate) && OnMouseMove) OnMouseMove(this, shift, p.X, p.Y);
  } else {
    DoMouseMove(shift, p.X, p.Y);
    if (OnMouseMove) OnMouseMove(this, shift, p.X, p.Y);
  }
}

void GsWidget::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!TakesPointer()) return;
  const TPoint p = ToContent(x, y);

  GsWidget* target = CapturedChild();
  if (target == nullptr) target = ChildAt(p.X, p.Y);

  if (target != nullptr) {
    SetCaptured(target);
    target->MouseDown(button, shift, p.X, p.Y);
  }
  if (target == nullptr || Options.Contains(woPropagate)) {
    if (target == nullptr) SetCaptured(this);
    DoMouseDown(button, shift, p.X, p.Y);
    if (OnMouseDown) OnMouseDown(this, button, shift, p.X, p.Y);
  }
  if (PopupOwner != nullptr) PopupOwner->NotifyPress(CapturedChild());
}

void GsWidget::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!TakesPointer()) return;
  const TPoint p = ToContent(x, y);

  GsWidget* target = CapturedChild();
  if (target == nullptr) target = ChildAt(p.X, p.Y);

  if (target != nullptr) {
    target->MouseUp(button, shift, p.X, p.Y);
    // The child may have been deleted by its own click; then our pointer to it is gone already.
    if (HasChild(target) && target->captured_ == nullptr) SetCaptured(nullptr);
    return;
  }

  if (button == mbLeft && captured_ == this) {
    if (!Options.Contains(woNoClick)) {
      DoClick();
      if (OnClick) OnClick(this);
    }
    SetCaptured(nullptr);
  }
  DoMouseUp(button, shift, p.X, p.Y);
  if (OnMouseUp) OnMouseUp(this, button, shift, p.X, p.Y);
}

void GsWidget::LeaveTree() {
  if (!hovered_) return;
  const std::vector<GsWidget*> children = children_;
  for (GsWidget* child : children)
    if (HasChild(child)) child->LeaveTree();
  SetCaptured(nullptr);
  hovered_ = false;
  DoMouseLeave();
  if (OnMouseLeave) OnMouseLeave(this);
}

}  // namespace gs
