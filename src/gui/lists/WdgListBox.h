// The drop-down list of a combo box: a skinned panel of single-line items, 16 pixels apart, with
// the hovered item highlighted. A list with more items than the panel holds shows the skin's
// scroll bar at its right edge and scrolls with the wheel (one item a notch) and the bar (a
// dragged thumb, a press on the track pages); it opens with its selected item in view. While
// every item fits there is no bar and the items use the whole width.
#pragma once

#include "gui/lists/WdgListItems.h"
#include "gui/scroll/MouseWheel.h"
#include "gui/widgets/GsWidget.h"

namespace gs {

class WdgVerticalScrollBar;

class WdgListBox : public GsWidget, public WheelTarget {
 public:
  // Loads the panel pictures; the list is as wide as the panel picture and 50 pixels high.
  WdgListBox();

  WdgListItems& Items() { return items_; }
  const WdgListItems& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  // Selects item `index` (-1 for none) and highlights it.
  void SetItemIndex(int index);

  // Item `index`'s rectangle in the list's own coordinates (above the panel when scrolled past).
  TRect ItemRect(int index) const;

  // The first item shown, 0 .. LastTopIndex().
  int TopIndex() const { return topIndex_; }
  // The largest first item: the one that brings the last item fully into the panel.
  int LastTopIndex() const;
  // Scrolls the least so that item `index` is whole in the panel.
  void ScrollIntoView(int index);
  // One item per notch while the items do not all fit; false otherwise.
  bool TakeWheel(int notches) override;
  // Opening shows the selected item.
  void SetVisible(bool visible) override;
  // The bar follows the panel's new height.
  void SetHeight(int height) override;

  // Shown while the items do not all fit; its position is TopIndex().
  WdgVerticalScrollBar& ScrollBar() const { return *bar_; }
  // Whether the last press on the list went to its scroll bar rather than to an item; reading
  // it forgets the press. The combo keeps the list open for such a press.
  bool TakePressOnScrollBar();

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  // The hovered item follows the pointer's height; x is not tested.
  void DoMouseMove(TShiftState shift, int x, int y) override;
  // A press picks the hovered item.
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void ItemsChanged();
  // Shows the items from `top` on (clamped) and brings the bar up to date.
  void SetTopIndex(int top);
  // The bar shows when the items do not fit, from the first item's top, thumb at TopIndex().
  void UpdateScrollBar();
  // The item whose band holds y becomes the hovered one.
  void HoverAt(int y);
  void PaintHoverBand(TBitmap& layer, const TRect& itemRect);

  TBitmap background_;  // stretched over all but the bottom edge
  TBitmap bottom_;      // the bottom edge
  WdgListItems items_{this};
  int itemIndex_ = -1;
  int hoverIndex_ = -1;
  int topIndex_ = 0;
  int pointerY_ = -1;  // the pointer's last height over the list; -1 before it moved there
  bool pressOnBar_ = false;
  bool syncingBar_ = false;  // the list moves the bar: its change events are the list's own
  WdgVerticalScrollBar* bar_ = nullptr;  // child: owned by the widget tree
  TBitmap layer_;                        // kept between paints
  TBitmap hoverBand_;                    // the highlight colour with alpha 0, as wide as an item
};

}  // namespace gs
