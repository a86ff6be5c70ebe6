/*
 * Builds the vertical bar from a skin and gives the base slider logic its geometry: thumb Top is
 * the track pixel, running from 0 down to the bar's height minus the thumb's. The thumb's pointer
 * closures feed the base's ThumbMouseDown/Move/Up, and presses on the bar itself reach
 * TrackMouseDown through DoMouseDown.
 */
#include "gui/scroll/WdgVerticalScrollBar.h"

#include <algorithm>

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgButton.h"

namespace gs {

WdgVerticalScrollBar::WdgVerticalScrollBar(const VerticalScrollBarSkin& skin) {
  LoadImage(ResourceFolder() + skin.track, track_);
  SetBounds(0, 0, track_.Width(), track_.Height());

  thumb_ = CreateButton(skin.thumb);
  thumb_->SetParent(this);
  // Centres the thumb across the bar; a thumb wider than the bar is pinned at 0 instead of going
  // negative.
  thumb_->SetLeft(std::max(0, (Width() - thumb_->Width()) / 2));
  thumb_->SetTop(0);
  thumb_->OnMouseDown = [this](GsWidget* sender, TMouseButton button, TShiftState shift, int x,
                               int y) { ThumbMouseDown(sender, button, shift, x, y); };
  thumb_->OnMouseMove = [this](GsWidget* sender, TShiftState shift, int x, int y) {
    ThumbMouseMove(sender, shift, x, y);
  };
  thumb_->OnMouseUp = [this](GsWidget* sender, TMouseButton button, TShiftState shift, int x,
                             int y) { ThumbMouseUp(sender, button, shift, x, y); };
}

// Example: a 200-pixel bar with a 30-pixel thumb gives thumb tops 0..170.
int WdgVerticalScrollBar::TrackLength() { return std::max(0, Height() - thumb_->Height()); }

// A press aims the thumb's middle at the pointer.
int WdgVerticalScrollBar::TrackOrigin() { return thumb_->Height() / 2; }

int WdgVerticalScrollBar::PointToTrack(int, int y) { return y; }

// Keeps the grab point under the pointer: with the thumb at 50 grabbed at y 10, a pointer at thumb
// y 25 gives 50 + 25 - 10 = 65.
int WdgVerticalScrollBar::DragPointToTrack(int, int y) { return thumb_->Top() + y - grabOffset_; }

void WdgVerticalScrollBar::BeginDrag(int, int y) { grabOffset_ = y; }

int WdgVerticalScrollBar::GetThumbPos() { return thumb_->Top(); }

void WdgVerticalScrollBar::SetThumbPos(int pixel) {
  if (pixel == thumb_->Top()) return;
  thumb_->SetTop(pixel);
  Invalidate();
}

bool WdgVerticalScrollBar::TakeWheel(int notches) {
  // An empty range refuses the wheel so the turn can pass on to the parent.
  if (Max() <= Min() || notches == 0) return false;
  SetPosition(Position() - notches * WheelStep);
  return true;
}

void WdgVerticalScrollBar::DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TrackMouseDown(button, shift, x, y);
}

void WdgVerticalScrollBar::Paint(TBitmap& target, const TRect&) {
  DrawGraphic(target, TRect{0, 0, Width(), Height()}, track_);
}

}  // namespace gs
