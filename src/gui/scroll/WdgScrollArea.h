// A window onto a column of rows that may be taller than the window. The rows are children of
// Content(); rows outside the window are neither drawn nor reached by the pointer. The wheel and
// a scroll bar move the column a whole row at a time. While every row fits, there is no bar and
// the rows draw as plain children, exactly as they would without the area.
//
//   content        | bar     | wheel                  | Content()
//   ---------------+---------+------------------------+------------------------------------------
//   fits           | hidden  | passed on to the parent| plain widget, scroll offset 0
//   taller         | shown   | RowsPerNotch per notch | own layer of the content's size, shown
//                  |         |                        | from the first row in view
#pragma once

#include <optional>

#include "gui/scroll/MouseWheel.h"
#include "gui/scroll/WdgVerticalScrollBar.h"
#include "gui/widgets/GsWidget.h"

namespace gs {

struct ScrollAreaLayout {
  int width = 0;
  int height = 0;
  int rowPitch = 1;  // content pixels per row; the column moves in these steps
  int barLeft = 0;   // where the bar stands in the area
  int barTop = 0;
  std::optional<TColor> fill;  // painted under the rows while scrolling; none: see-through
};

class WdgScrollArea : public GsWidget, public WheelTarget {
 public:
  WdgScrollArea(const ScrollAreaLayout& layout, const VerticalScrollBarSkin& barSkin);

  // The rows' parent: place rows at content coordinates (0 = the first row's top).
  GsWidget& Content() const;
  WdgVerticalScrollBar& ScrollBar() const { return *bar_; }

  // The column's height in pixels; the bar shows when it is taller than the area. The first row
  // in view stays where it is when it can.
  void SetContentHeight(int height);
  bool Overflows() const;
  // The first row in view, 0 .. LastFirstRow().
  int FirstRow() const { return bar_->Position(); }
  int LastFirstRow() const;
  // Scrolls so that `row` is the first row in view, as far as the column allows.
  void ScrollToRow(int row);
  // Scrolls the least so that content rectangle rows [top, top + height) is in view.
  void ScrollIntoView(int top, int height);

  // A wheel turn over the area (or over anything that hands its turns on): RowsPerNotch rows
  // per notch; false when everything fits, so the turn goes on to the parent.
  bool TakeWheel(int notches) override;

  int RowsPerNotch = 3;

 private:
  class Column;

  void ShowFirstRow();

  ScrollAreaLayout layout_;
  Column* content_ = nullptr;            // child: owned by the widget tree
  WdgVerticalScrollBar* bar_ = nullptr;  // child, above the content
  int contentHeight_ = 0;
};

}  // namespace gs
