/*
 * Tracks a pressed flag from pointer hooks, and on each paint picks a look from enabled, hovered
 * and pressed. It then draws that look's bitmap, first copying it and drawing the caption on the
 * copy when there is a caption. state_ keeps the look last painted, so the hooks ask for a repaint
 * only when the look would change.
 */
#include "gui/widgets/WdgAbstractButton.h"

namespace gs {

int WdgAbstractButton::ChooseLook() const {
  if (!Enabled()) return lookDisabled;
  if (!Hovered()) return lookRaised;
  return pressed_ ? lookSunken : lookHovered;
}

void WdgAbstractButton::FollowNormalBitmap(int changedIndex, const TBitmap& normal) {
  if (changedIndex != 0) return;
  SetWidth(normal.Width());
  SetHeight(normal.Height());
}

void WdgAbstractButton::Paint(TBitmap& target, const TRect& area) {
  // Stored before drawing, so the mouse hooks compare against the look that is actually on screen.
  state_ = ChooseLook();
  TBitmap& bitmap = LookBitmap(state_);
  if (Caption().empty()) {
    DrawGraphic(target, area, bitmap);
    return;
  }
  // The caption goes onto a copy so the skin bitmap stays clean; one copy serves every control.
  static TBitmap withCaption;
  withCaption.Assign(bitmap);
  DrawCaption(withCaption, state_);
  DrawGraphic(target, area, withCaption);
}

void WdgAbstractButton::DoMouseMove(TShiftState, int, int) {
  const int shown = pressed_ ? lookSunken : lookHovered;
  if (state_ != shown) Invalidate();
}

void WdgAbstractButton::DoMouseDown(TMouseButton button, TShiftState, int, int) {
  if (button == mbLeft && !pressed_) {
    pressed_ = true;
    Invalidate();
  } else if (button != mbLeft && pressed_) {
    pressed_ = false;
    Invalidate();
  }
}

void WdgAbstractButton::DoMouseUp(TMouseButton, TShiftState, int, int) {
  if (!pressed_) return;
  pressed_ = false;
  Invalidate();
}

void WdgAbstractButton::DoMouseLeave() {
  // state_ is set before the repaint happens, so further leaves before the next paint ask for
  // nothing more.
  if (state_ == lookRaised) return;
  state_ = lookRaised;
  Invalidate();
}

}  // namespace gs
