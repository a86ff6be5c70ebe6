// The value-and-thumb logic of the sliders: a Position between Min and Max mapped onto a track
// of TrackLength() pixels. A derived slider supplies the track geometry and the thumb, wires the
// thumb's pointer closures to ThumbMouseDown/Move/Up and may pass its own presses to
// TrackMouseDown.
//
//   event                  | effect
//   -----------------------+--------------------------------------------------------------------
//   press on the track     | one SmallChange toward the pressed value
//   thumb pressed (left)   | Dragging; BeginDrag remembers the grab point
//   thumb moved, Dragging  | the thumb follows freely; Position = nearest value of that pixel
//   thumb released (left)  | Dragging ends; the thumb snaps to Position's pixel
//
// The bar is meant for Max > Min; with an empty range every pixel means Min and every value sits
// at pixel 0, so a misconfigured bar stays still instead of computing with a zero range.
#pragma once

#include "gui/widgets/GsWidget.h"

namespace gs {

class TrWdgCustomScrollBar : public GsWidget {
 public:
  int Max() const { return max_; }
  int Min() const { return min_; }
  int Position() const { return position_; }
  bool Dragging() const { return dragging_; }
  // Stored and repainted when changed; the position is not re-clamped.
  void SetMax(int max);
  void SetMin(int min);
  // Clamped into Min..Max; moves the thumb and reports the change (nothing when v is Position).
  void SetPosition(int position);
  void StepUp() { SetPosition(position_ + SmallChange); }
  void StepDown() { SetPosition(position_ - SmallChange); }

  // Track pixel of a value, 0..TrackLength(), rounded to nearest.
  int PosToPixel(int value);
  // Value at a track pixel, Min..Max, rounded to nearest.
  int PixelToPos(int pixel);

  // A press at track pixel `pixel` (bar coordinates, before TrackOrigin is taken off).
  void ClickTrack(int pixel);
  // For a derived slider's DoMouseDown: a left press on the bar clicks the track.
  void TrackMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  // The thumb's pointer closures (x, y in the thumb's coordinates).
  void ThumbMouseDown(GsWidget* sender, TMouseButton button, TShiftState shift, int x, int y);
  void ThumbMouseMove(GsWidget* sender, TShiftState shift, int x, int y);
  void ThumbMouseUp(GsWidget* sender, TMouseButton button, TShiftState shift, int x, int y);
  // Moves the thumb to a track pixel while dragging; Position follows without snapping.
  void DragTo(int pixel);

  int SmallChange = 1;
  NotifyEvent OnChange;

 protected:
  TrWdgCustomScrollBar() = default;

  // Pixels the thumb can travel.
  virtual int TrackLength() = 0;
  // Pixel offset of the track start within the bar.
  virtual int TrackOrigin() = 0;
  // Track pixel of a point pressed on the bar.
  virtual int PointToTrack(int x, int y) = 0;
  // Track pixel for a pointer position on the thumb while dragging it.
  virtual int DragPointToTrack(int x, int y) = 0;
  // Remembers where the thumb was grabbed.
  virtual void BeginDrag(int x, int y) = 0;
  // Repaints, then OnChange; sliders extend it (a value label, for example).
  virtual void Changed();
  virtual int GetThumbPos() = 0;
  virtual void SetThumbPos(int pixel) = 0;

 private:
  int max_ = 10;
  int min_ = 0;
  int position_ = 0;
  bool dragging_ = false;
};

}  // namespace gs
