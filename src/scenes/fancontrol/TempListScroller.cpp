/*
 * Keeps a fixed list of temperature rows in a window of whole rows. The scroll bar's position is
 * the index of the first row shown, and every query reads it through FirstRow. The bar,
 * ScrollToRow and TakeWheel all end in the bar's OnChange, which moves the rows with PlaceRows and
 * then fires OnScrolled, so followers see the rows already in their new places. LineY and ShownTop
 * map a scrolled-out row to the window's edges.
 */
#include "scenes/fancontrol/TempListScroller.h"

#include <algorithm>

#include "scenes/fancontrol/WdgTempItem.h"

namespace {

// A line meets a row at its link mark's middle.
constexpr int kMarkMiddle = 14;

gs::VerticalScrollBarSkin TempListBarSkin() {
  return {u"Scroll\\templist_track.png",
          {u"Scroll\\readout_thumb_n.png", u"Scroll\\readout_thumb_d.png",
           u"Scroll\\readout_thumb_o.png", u""}};
}

}  // namespace

TempListScroller::TempListScroller(gs::GsWidget& root, std::vector<WdgTempItem*> rows,
                                   const Layout& layout)
    : rows_(std::move(rows)), layout_(layout) {
  // Both values are at least 1, so a zero layout still places rows apart and gives a one-row
  // window.
  layout_.pitch = std::max(1, layout_.pitch);
  layout_.rowsShown = std::max(1, layout_.rowsShown);
  bar_ = new gs::WdgVerticalScrollBar(TempListBarSkin());
  bar_->SetParent(&root);
  bar_->SetLeft(layout_.barLeft);
  bar_->SetTop(layout_.barTop);
  bar_->SetVisible(false);
  bar_->SetMin(0);
  // The maximum is at least 1 even when every row fits, but ScrollToRow clamps to LastFirstRow, so
  // the position stays 0 then. Example: 10 rows with 4 shown give a range of 0..6, and a press on
  // the track moves 3 rows.
  bar_->SetMax(std::max(1, LastFirstRow()));
  bar_->SmallChange = std::max(1, layout_.rowsShown - 1);  // a press on the track pages
  bar_->OnChange = [this](gs::GsWidget*) {
    PlaceRows();
    if (OnScrolled) OnScrolled();
  };
  PlaceRows();
}

bool TempListScroller::Overflows() const {
  return static_cast<int>(rows_.size()) > layout_.rowsShown;
}

int TempListScroller::LastFirstRow() const {
  return std::max(0, static_cast<int>(rows_.size()) - layout_.rowsShown);
}

void TempListScroller::ScrollToRow(int row) {
  bar_->SetPosition(std::clamp(row, 0, LastFirstRow()));
}

bool TempListScroller::TakeWheel(int notches) {
  if (!Overflows() || notches == 0) return false;
  // A positive notch count scrolls back towards row 0: with first row 6 and RowsPerNotch 3, one
  // notch scrolls to row 3.
  ScrollToRow(FirstRow() - notches * RowsPerNotch);
  return true;
}

bool TempListScroller::RowShown(int row) const {
  return row >= FirstRow() && row < FirstRow() + layout_.rowsShown;
}

int TempListScroller::LineY(int row) const {
  if (row < FirstRow()) return layout_.top;
  // Example with top 100, pitch 30, 4 rows shown and first row 2: row 0 gives 100, row 6 gives
  // 220, and row 3 gives 100 + 30 + 14 = 144.
  if (row >= FirstRow() + layout_.rowsShown) return layout_.top + layout_.pitch * layout_.rowsShown;
  return layout_.top + layout_.pitch * (row - FirstRow()) + kMarkMiddle;
}

int TempListScroller::ShownTop(int row) const {
  const int half = layout_.pitch / 2;
  // The half-row shift lines up with LineY. With top 100 and pitch 30 the limits are 85 and 205,
  // and 85 + 15 = 100 is the edge that LineY gives.
  return std::clamp(layout_.top + layout_.pitch * (row - FirstRow()), layout_.top - half,
                    layout_.top + layout_.pitch * layout_.rowsShown - half);
}

void TempListScroller::Show() {
  // shown_ must be set before PlaceRows, which hides rows only while the list is shown and
  // overflows.
  shown_ = true;
  bar_->SetVisible(Overflows());
  PlaceRows();
}

void TempListScroller::Hide() {
  shown_ = false;
  bar_->SetVisible(false);
}

void TempListScroller::PlaceRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i);
    WdgTempItem& item = *rows_[i];
    item.SetLeft(layout_.left);
    // Rows outside the window still move, so they are already in place when scrolled back in.
    item.SetTop(layout_.top + layout_.pitch * (row - FirstRow()));
    // The scene decides whether the list is shown at all; out of the window is never shown.
    if (shown_ && Overflows()) item.SetVisible(RowShown(row));
  }
  if (shown_ && Overflows()) bar_->Invalidate();
}
