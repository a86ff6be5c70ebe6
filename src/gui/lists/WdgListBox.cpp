#include "gui/lists/WdgListBox.h"

#include <algorithm>

#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/lists/FitText.h"
#include "gui/scroll/WdgVerticalScrollBar.h"
#include "gui/widgets/WdgButton.h"
#include "platform/TCanvas.h"

namespace gs {

namespace {

constexpr int kItemPitch = 16;
constexpr int kItemsTop = 2;
constexpr int kItemInset = 5;
constexpr int kInitialHeight = 50;
constexpr TColor kTextColor = 16515071;
constexpr int kTextHeight = -12;
constexpr TColor kHoverColor = 7687696;
// The bar stands this far inside the panel's right edge; items stop this far left of the bar.
constexpr int kBarMargin = 3;

VerticalScrollBarSkin DropDownBarSkin() {
  return {u"Scroll\\dropdown_track.png",
          {u"Scroll\\readout_thumb_n.png", u"Scroll\\readout_thumb_d.png",
           u"Scroll\\readout_thumb_o.png", u""}};
}

}  // namespace

WdgListBox::WdgListBox() {
  LoadImage(ResourceFolder() + u"combobox\\combo_bg_medium.png", background_);
  LoadImage(ResourceFolder() + u"combobox\\combo_bg_down.png", bottom_);
  items_.OnChange = [this](WdgListItems*) { ItemsChanged(); };
  SetBounds(Left(), Top(), background_.Width(), kInitialHeight);

  bar_ = new WdgVerticalScrollBar(DropDownBarSkin());
  bar_->SetParent(this);
  bar_->SetVisible(false);
  bar_->SetMin(0);
  bar_->WheelStep = 1;  // the same notch over the bar as over the items
  bar_->OnChange = [this](GsWidget*) {
    if (!syncingBar_) SetTopIndex(bar_->Position());
  };
  // A press on the track or the thumb is the bar's, not a pick of an item.
  bar_->OnMouseDown = [this](GsWidget*, TMouseButton, TShiftState, int, int) {
    pressOnBar_ = true;
  };
  WdgButton& thumb = bar_->Thumb();
  thumb.OnMouseDown = [this, grab = thumb.OnMouseDown](GsWidget* sender, TMouseButton button,
                                                       TShiftState shift, int x, int y) {
    pressOnBar_ = true;
    grab(sender, button, shift, x, y);
  };
  UpdateScrollBar();
}

bool WdgListBox::TakePressOnScrollBar() {
  const bool onBar = pressOnBar_;
  pressOnBar_ = false;
  return onBar;
}

void WdgListBox::SetHeight(int height) {
  GsWidget::SetHeight(height);
  UpdateScrollBar();
}

void WdgListBox::UpdateScrollBar() {
  const int last = LastTopIndex();
  syncingBar_ = true;
  bar_->SetLeft(Width() - kBarMargin - bar_->Width());
  bar_->SetTop(kItemsTop);
  bar_->SetMax(std::max(1, last));
  bar_->SmallChange = std::max(1, (Height() - kItemsTop) / kItemPitch - 1);  // a track press pages
  bar_->SetPosition(topIndex_);
  bar_->SetVisible(last > 0);
  syncingBar_ = false;
}

void WdgListBox::SetTopIndex(int top) {
  top = std::clamp(top, 0, LastTopIndex());
  if (top != topIndex_) {
    topIndex_ = top;
    // The items moved under a still pointer: the one now under it is the hovered one, so a press
    // without a move picks what the user sees there.
    if (pointerY_ >= 0) HoverAt(pointerY_);
    Invalidate();
  }
  UpdateScrollBar();
}

void WdgListBox::SetItemIndex(int index) {
  itemIndex_ = index;
  hoverIndex_ = index;
}

TRect WdgListBox::ItemRect(int index) const {
  const int shown = index - topIndex_;
  // Items added since the bar was last placed count too: adding items is silent.
  const int right =
      LastTopIndex() > 0 ? Width() - 2 * kBarMargin - bar_->Width() : Width() - kItemInset;
  return Rect(kItemInset, kItemsTop + kItemPitch * shown, right,
              kItemsTop + kItemPitch * (shown + 1));
}

int WdgListBox::LastTopIndex() const {
  const int whole = std::max(1, (Height() - kItemsTop) / kItemPitch);
  return std::max(0, items_.Count() - whole);
}

void WdgListBox::ScrollIntoView(int index) {
  if (index < 0) return;
  const int whole = std::max(1, (Height() - kItemsTop) / kItemPitch);
  int top = topIndex_;
  if (index < top) top = index;
  if (index >= top + whole) top = index - whole + 1;
  SetTopIndex(top);
}

bool WdgListBox::TakeWheel(int notches) {
  if (LastTopIndex() == 0 || notches == 0) return false;
  SetTopIndex(topIndex_ - notches);
  return true;
}

void WdgListBox::SetVisible(bool visible) {
  if (visible && !Visible()) {
    pointerY_ = -1;
    pressOnBar_ = false;
    UpdateScrollBar();
    SetTopIndex(topIndex_);
    ScrollIntoView(itemIndex_);
  }
  GsWidget::SetVisible(visible);
}

void WdgListBox::ItemsChanged() {
  topIndex_ = std::min(topIndex_, LastTopIndex());
  UpdateScrollBar();
  if (itemIndex_ < items_.Count()) return;
  SetItemIndex(items_.Count() - 1);
  Invalidate();
}

void WdgListBox::DoMouseMove(TShiftState, int, int y) {
  pointerY_ = y;
  HoverAt(y);
}

void WdgListBox::HoverAt(int y) {
  for (int i = 0; i < items_.Count(); ++i) {
    const TRect band = ItemRect(i);
    if (y >= band.Top && y < band.Bottom) {
      hoverIndex_ = i;
      Invalidate();
    }
  }
}

void WdgListBox::DoMouseDown(TMouseButton, TShiftState, int, int) {
  pressOnBar_ = false;
  itemIndex_ = hoverIndex_;
}

// The band's pixels carry the colour with alpha 0: blended as premultiplied, they add the colour
// to what lies below, brightening the item toward it instead of covering it.
void WdgListBox::PaintHoverBand(TBitmap& layer, const TRect& itemRect) {
  if (hoverBand_.Width() != itemRect.Width() || hoverBand_.Height() != itemRect.Height()) {
    hoverBand_.SetPixelFormat(pf32bit);
    hoverBand_.SetSize(itemRect.Width(), itemRect.Height());
    for (int row = 0; row < hoverBand_.Height(); ++row) {
      std::uint8_t* pixel = hoverBand_.ScanLine(row);
      for (int column = 0; column < hoverBand_.Width(); ++column, pixel += 4) {
        pixel[0] = GetBValue(kHoverColor);
        pixel[1] = GetGValue(kHoverColor);
        pixel[2] = GetRValue(kHoverColor);
        pixel[3] = 0;
      }
    }
  }
  AlphaBlendOnto(layer, itemRect, hoverBand_, TPoint{0, 0}, 255);
}

void WdgListBox::Paint(TBitmap& target, const TRect& area) {
  if (Width() <= 0 || Height() <= 0) return;
  layer_.SetPixelFormat(pf32bit);
  layer_.SetSize(Width(), Height());
  ClearBitmap(layer_);
  TCanvas& canvas = layer_.Canvas();

  const int panelHeight = Height() - bottom_.Height();
  if (!IsEmptyBitmap(&background_) && panelHeight > 0)
    canvas.StretchDraw(Rect(0, 0, Width(), panelHeight), background_);
  if (!IsEmptyBitmap(&bottom_)) canvas.Draw(0, panelHeight, bottom_);

  canvas.Font().SetName("Arial");
  canvas.Font().SetColor(kTextColor);
  canvas.Font().SetHeight(kTextHeight);
  for (int i = topIndex_; i < items_.Count(); ++i) {
    const TRect itemRect = ItemRect(i);
    if (itemRect.Top >= Height()) break;  // cut off below the panel
    if (i == hoverIndex_ && !itemRect.IsEmpty()) PaintHoverBand(layer_, itemRect);
    FitText(layer_, items_.Get(i), itemRect);
  }

  DrawGraphic(target, area, layer_);
}

}  // namespace gs
