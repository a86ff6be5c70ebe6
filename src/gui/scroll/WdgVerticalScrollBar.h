// A vertical scroll bar in the skin's look: a track picture as tall as the bar and a thumb button
// that slides along it. A press on the track moves one SmallChange toward the press; the thumb
// can be dragged and snaps to the nearest position when let go.
#pragma once

#include "gui/scroll/MouseWheel.h"
#include "gui/scroll/TrWdgCustomScrollBar.h"
#include "gui/widgets/WidgetFactories.h"

namespace gs {

class WdgButton;

// Picture names relative to the resource folder.
struct VerticalScrollBarSkin {
  UnicodeString track;
  ButtonPictures thumb;  // raised, pressed, hovered, disabled
};

class WdgVerticalScrollBar : public TrWdgCustomScrollBar, public WheelTarget {
 public:
  // The bar takes the track picture's size.
  explicit WdgVerticalScrollBar(const VerticalScrollBarSkin& skin);

  WdgButton& Thumb() const { return *thumb_; }

  // The wheel over the bar: WheelStep positions a notch (up lowers the position).
  bool TakeWheel(int notches) override;
  int WheelStep = 3;

 protected:
  int TrackLength() override;
  int TrackOrigin() override;
  int PointToTrack(int x, int y) override;
  int DragPointToTrack(int x, int y) override;
  void BeginDrag(int x, int y) override;
  int GetThumbPos() override;
  void SetThumbPos(int pixel) override;

  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  TBitmap track_;
  WdgButton* thumb_ = nullptr;  // child: owned by the widget tree
  int grabOffset_ = 0;          // pointer y inside the thumb when the drag began
};

}  // namespace gs
