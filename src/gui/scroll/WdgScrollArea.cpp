#include "gui/scroll/WdgScrollArea.h"

#include <algorithm>

namespace gs {

// The rows' parent. While it scrolls it paints through its own layer, which is what keeps the
// rows inside the area: nothing outside the layer's shown part reaches the screen.
class WdgScrollArea::Column : public GsWidget {
 public:
  explicit Column(std::optional<TColor> fill) : fill_(fill) {}

 protected:
  void Paint(TBitmap& target, const TRect& area) override {
    if (!fill_ || !Options.Contains(woLayer)) return;
    TCanvas& canvas = target.Canvas();
    const TBrush kept = canvas.Brush();
    canvas.Brush() = TBrush{*fill_, bsSolid};
    canvas.FillRect(area);
    canvas.Brush() = kept;
  }

 private:
  std::optional<TColor> fill_;
};

WdgScrollArea::WdgScrollArea(const ScrollAreaLayout& layout, const VerticalScrollBarSkin& barSkin)
    : layout_(layout) {
  layout_.rowPitch = std::max(1, layout_.rowPitch);
  SetBounds(0, 0, layout_.width, layout_.height);

  content_ = new Column(layout_.fill);
  content_->SetParent(this);
  content_->SetBounds(0, 0, layout_.width, layout_.height);

  bar_ = new WdgVerticalScrollBar(barSkin);
  bar_->SetParent(this);
  bar_->SetLeft(layout_.barLeft);
  bar_->SetTop(layout_.barTop);
  bar_->SetVisible(false);
  bar_->OnChange = [this](GsWidget*) { ShowFirstRow(); };
}

GsWidget& WdgScrollArea::Content() const { return *content_; }

bool WdgScrollArea::Overflows() const { return contentHeight_ > Height(); }

int WdgScrollArea::LastFirstRow() const {
  if (!Overflows()) return 0;
  const int hidden = contentHeight_ - Height();
  return (hidden + layout_.rowPitch - 1) / layout_.rowPitch;
}

void WdgScrollArea::SetContentHeight(int height) {
  contentHeight_ = std::max(0, height);
  const bool overflows = Overflows();
  if (overflows) {
    content_->Options << woLayer;
    content_->ContentWidth = Width();
    // Room for the last row in view at the top of the window, whatever the rounding.
    content_->ContentHeight =
        std::max(contentHeight_, LastFirstRow() * layout_.rowPitch + Height());
    const int rowsInView = std::max(1, Height() / layout_.rowPitch);
    bar_->SetMin(0);
    bar_->SetMax(std::max(1, LastFirstRow()));
    bar_->SmallChange = std::max(1, rowsInView - 1);  // a press on the track pages
  } else {
    content_->Options >> woLayer;
    content_->ContentHeight = Height();
  }
  bar_->SetVisible(overflows);
  // Keep the first row in view as far as the new column allows (fires ShowFirstRow on a change).
  bar_->SetPosition(std::min(bar_->Position(), LastFirstRow()));
  ShowFirstRow();
}

void WdgScrollArea::ScrollToRow(int row) { bar_->SetPosition(std::clamp(row, 0, LastFirstRow())); }

void WdgScrollArea::ScrollIntoView(int top, int height) {
  const int viewTop = FirstRow() * layout_.rowPitch;
  if (top < viewTop) {
    ScrollToRow(top / layout_.rowPitch);
  } else if (top + height > viewTop + Height()) {
    const int bottom = top + height - Height();
    ScrollToRow((bottom + layout_.rowPitch - 1) / layout_.rowPitch);
  }
}

void WdgScrollArea::ShowFirstRow() {
  const int offset = Overflows() ? FirstRow() * layout_.rowPitch : 0;
  if (content_->ScrollOffset().Y == offset) return;
  content_->SetScrollOffset(0, offset);
  // The rows moved under a still pointer: none of them is the hovered one any more until the
  // pointer moves again.
  content_->LeaveTree();
  Invalidate();
}

bool WdgScrollArea::TakeWheel(int notches) {
  if (!Overflows() || notches == 0) return false;
  ScrollToRow(FirstRow() - notches * RowsPerNotch);
  return true;
}

}  // namespace gs
