/*
 * Setters that change a control's bounds, visibility or enabled state and ask the host for a
 * repaint. Hiding or disabling the focused control first clears the host's focus.
 */
#include "platform/TControl.h"

#include "platform/TControlHost.h"

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect next = Bounds(left, top, width, height);
  if (next == bounds_) return;
  Invalidate();  // the old area
  bounds_ = next;
  BoundsChanged();
  // Repaints the new area after BoundsChanged has run.
  Invalidate();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  if (!visible_ && host_ != nullptr && host_->FocusedControl() == this) host_->SetFocus(nullptr);
  if (host_ != nullptr) host_->Invalidate();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled_ && host_ != nullptr && host_->FocusedControl() == this) host_->SetFocus(nullptr);
  Invalidate();
}

// With no host yet, there is nothing to repaint.
void TControl::Invalidate() {
  if (host_ != nullptr) host_->Invalidate();
}

bool TControl::Focused() const { return host_ != nullptr && host_->FocusedControl() == this; }
