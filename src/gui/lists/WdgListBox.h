// The drop-down list of a combo box: a skinned panel of single-line items, 16 pixels apart, with
// the hovered item highlighted. Items are not scrolled; those below the panel are cut off.
#pragma once

#include "gui/lists/WdgListItems.h"
#include "gui/widgets/GsWidget.h"

namespace gs {

class WdgListBox : public GsWidget {
 public:
  // Loads the panel pictures; the list is as wide as the panel picture and 50 pixels high.
  WdgListBox();

  WdgListItems& Items() { return items_; }
  const WdgListItems& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  int HoverIndex() const { return hoverIndex_; }
  // Selects item `index` (-1 for none) and highlights it.
  void SetItemIndex(int index);

  // Item `index`'s rectangle in the list's own coordinates.
  TRect ItemRect(int index) const;

 protected:
  void Paint(TBitmap& target, const TRect& area) override;
  // The hovered item follows the pointer's height; x is not tested.
  void DoMouseMove(TShiftState shift, int x, int y) override;
  // A press picks the hovered item.
  void DoMouseDown(TMouseButton button, TShiftState shift, int x, int y) override;

 private:
  void ItemsChanged();
  void PaintHoverBand(TBitmap& layer, const TRect& itemRect);

  TBitmap background_;  // stretched over all but the bottom edge
  TBitmap bottom_;      // the bottom edge
  WdgListItems items_{this};
  int itemIndex_ = -1;
  int hoverIndex_ = -1;
  TBitmap layer_;      // kept between paints
  TBitmap hoverBand_;  // the highlight colour with alpha 0, as wide as an item
};

}  // namespace gs
