/*
 * Maps a scroll bar's integer position in min_..max_ onto a thumb pixel along the track and back,
 * rounding halves up. SetPosition and a released drag put the thumb on the pixel of a position,
 * while during a drag the position follows the thumb pixel by pixel. Every such change goes
 * through Changed, which repaints and fires OnChange.
 */
#include "gui/scroll/TrWdgCustomScrollBar.h"

#include <algorithm>
#include <cmath>

namespace gs {

namespace {

// trunc(value + 0.5), the rounding of the mapping: halves go up for the positive values in use.
int RoundHalfUp(double value) { return static_cast<int>(std::trunc(value + 0.5)); }

}  // namespace

void TrWdgCustomScrollBar::SetMax(int max) {
  if (max == max_) return;
  max_ = max;
  Invalidate();
}

void TrWdgCustomScrollBar::SetMin(int min) {
  if (min == min_) return;
  min_ = min;
  Invalidate();
}

void TrWdgCustomScrollBar::SetPosition(int position) {
  if (position == position_) return;
  position = std::max(std::min(position, max_), min_);
  position_ = position;
  SetThumbPos(PosToPixel(position));
  Changed();
}

int TrWdgCustomScrollBar::PosToPixel(int value) {
  const int length = TrackLength();
  if (max_ <= min_ || length <= 0) return 0;
  // With min 0, max 4 and a 100-pixel track, value 1 gives share 0.25 and pixel 25; an empty range
  // or track keeps the thumb at 0.
  const double share = static_cast<double>(value - min_) / (max_ - min_);
  // Clamp before converting, so values far outside the range stay well-defined.
  return RoundHalfUp(std::clamp(share * length, 0.0, static_cast<double>(length)));
}

int TrWdgCustomScrollBar::PixelToPos(int pixel) {
  const int length = TrackLength();
  if (max_ <= min_ || length <= 0) return min_;
  // On that track, pixel 30 gives 1.2, rounded to position 1.
  const double value = static_cast<double>(pixel) / length * (max_ - min_) + min_;
  return RoundHalfUp(std::clamp(value, static_cast<double>(min_), static_cast<double>(max_)));
}

void TrWdgCustomScrollBar::ClickTrack(int pixel) {
  // One step toward the pressed point, however far away it is; a press mapping to the current
  // position does nothing.
  const int target = PixelToPos(pixel - TrackOrigin());
  if (target > position_)
    StepUp();
  else if (target < position_)
    StepDown();
}

void TrWdgCustomScrollBar::TrackMouseDown(TMouseButton button, TShiftState, int x, int y) {
  if (button == mbLeft) ClickTrack(PointToTrack(x, y));
}

void TrWdgCustomScrollBar::ThumbMouseDown(GsWidget*, TMouseButton button, TShiftState, int x,
                                          int y) {
  if (!Enabled() || button != mbLeft) return;
  dragging_ = true;
  BeginDrag(x, y);
}

void TrWdgCustomScrollBar::ThumbMouseMove(GsWidget*, TShiftState, int x, int y) {
  if (Enabled() && dragging_) DragTo(DragPointToTrack(x, y));
}

void TrWdgCustomScrollBar::ThumbMouseUp(GsWidget*, TMouseButton button, TShiftState, int, int) {
  if (!Enabled() || button != mbLeft || !dragging_) return;
  dragging_ = false;
  // Snaps the dropped thumb to its rounded position: a thumb at 30 becomes position 1 and moves
  // back to pixel 25 with one more OnChange, and there is no event when it already sits there.
  position_ = PixelToPos(GetThumbPos());
  const int snap = PosToPixel(position_);
  if (snap == GetThumbPos()) return;
  SetThumbPos(snap);
  Changed();
}

void TrWdgCustomScrollBar::DragTo(int pixel) {
  pixel = std::clamp(pixel, 0, std::max(0, TrackLength()));
  if (pixel == GetThumbPos()) return;
  SetThumbPos(pixel);
  position_ = PixelToPos(GetThumbPos());
  Changed();
}

void TrWdgCustomScrollBar::Changed() {
  Invalidate();
  if (OnChange) OnChange(this);
}

}  // namespace gs
