// Scrolls the fan control scene's temperature list when it has more rows than its window (from
// the first row's top down to the mini-map). The rows stay children of the scene's root: the
// scroller moves them a whole row at a time and hides the rows outside the window, so whatever
// places things by a row's position (link icons, drops) keeps working on what is shown. A scroll
// bar right of the rows and the wheel over any row move the list; with every row in the window
// there is no bar and the rows stay where they were placed.
#pragma once

#include <functional>
#include <vector>

#include "gui/scroll/WdgVerticalScrollBar.h"

class WdgTempItem;

class TempListScroller {
 public:
  struct Layout {
    int left = 0;       // the rows' left edge
    int top = 0;        // the first row's top
    int pitch = 1;      // from one row's top to the next one's
    int rowsShown = 1;  // whole rows in the window
    int barLeft = 0;    // the scroll bar's place in the root
    int barTop = 0;
  };

  // Places `rows` (children of `root`) from the top of the window and makes the bar, a child of
  // `root`, hidden until Show.
  TempListScroller(gs::GsWidget& root, std::vector<WdgTempItem*> rows, const Layout& layout);
  TempListScroller(const TempListScroller&) = delete;
  TempListScroller& operator=(const TempListScroller&) = delete;

  bool Overflows() const;
  int FirstRow() const { return bar_->Position(); }
  int LastFirstRow() const;
  // Scrolls so that `row` is the first one shown, as far as the list allows.
  void ScrollToRow(int row);
  // RowsPerNotch rows per notch; false (not taken) while every row fits.
  bool TakeWheel(int notches);
  // Whether row `row` is in the window now.
  bool RowShown(int row) const;
  // Where a line to row `row` ends, in root coordinates: its link mark's height, or the window's
  // top or bottom edge for a row scrolled out above or below.
  int LineY(int row) const;
  // Where something placed beside row `row` goes: the row's top, or half a row over the
  // window's top or bottom edge for a row scrolled out of it (so it meets LineY).
  int ShownTop(int row) const;

  // The scene shows the rows (all of them visible): the scroller hides the ones out of the
  // window and shows its bar when the list overflows. Hide hides the bar.
  void Show();
  void Hide();

  gs::WdgVerticalScrollBar& ScrollBar() const { return *bar_; }

  // The rows moved (icons and lines that follow rows catch up).
  std::function<void()> OnScrolled;
  int RowsPerNotch = 3;

 private:
  void PlaceRows();

  std::vector<WdgTempItem*> rows_;  // children of the root: owned by the widget tree
  Layout layout_;
  gs::WdgVerticalScrollBar* bar_;  // child of the root
  bool shown_ = false;
};
