#include "gui/lists/WdgComboBox.h"

#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "gui/lists/FitText.h"
#include "gui/Painter/TextPainter.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/TCanvas.h"

namespace gs {

namespace {

constexpr int kDropDownHeight = 120;
constexpr int kDropButtonTop = 2;
constexpr TColor kTextColor = 16515071;
constexpr int kTextHeight = -11;
constexpr TPoint kTextOffset{5, 2};

}  // namespace

WdgComboBox::WdgComboBox()
    : dropButton_(CreateButton({u"combobox\\down_button_n.png", u"combobox\\down_button_d.png",
                                u"combobox\\down_button_o.png", u""})),
      list_(new WdgListBox()) {
  LoadImage(ResourceFolder() + u"combobox\\combobox_bg01.png", background_);
  SetBounds(Left(), Top(), background_.Width(), background_.Height());
  dropButton_->SetParent(this);
  dropButton_->SetLeft(background_.Width() - dropButton_->Width());
  dropButton_->SetTop(kDropButtonTop);
  dropButton_->OnMouseDown = [this](GsWidget*, TMouseButton, TShiftState, int, int) {
    if (DroppedDown())
      CloseDropDown();
    else
      OpenDropDown();
  };
  list_->SetVisible(false);
}

WdgComboBox::~WdgComboBox() {
  // While we have handed the list to a parent, the parent owns it. When that parent is being
  // deleted it has already taken us off (Parent() is null) and deletes the list itself; when we
  // are deleted on our own, the list goes with us.
  if (listParent_ == nullptr || Parent() != nullptr) delete list_;
}

void WdgComboBox::SetParent(GsWidget* parent) {
  GsWidget::SetParent(parent);
  list_->SetParent(parent);
  listParent_ = parent;
}

void WdgComboBox::SetEnabled(bool enabled) {
  GsWidget::SetEnabled(enabled);
  dropButton_->SetEnabled(enabled);
}

void WdgComboBox::SetItemIndex(int index) {
  list_->SetItemIndex(index);
  Invalidate();
  if (OnChange) OnChange(this);
}

void WdgComboBox::OpenDropDown() {
  GsWidget* parent = Parent();
  if (parent != nullptr && parent->PopupOwner != nullptr && parent->PopupOwner != this) {
    // Only combo boxes open pop-ups under a parent; the other one closes and commits.
    if (auto* other = dynamic_cast<WdgComboBox*>(parent->PopupOwner)) other->NotifyPress(nullptr);
  }
  list_->SetLeft(Left());
  list_->SetTop(Top() + Height());
  list_->SetHeight(kDropDownHeight);
  list_->SetVisible(true);
  list_->BringToFront();
  if (parent != nullptr) parent->PopupOwner = this;
}

void WdgComboBox::CloseDropDown() {
  list_->SetVisible(false);
  GsWidget* parent = Parent();
  if (parent != nullptr && parent->PopupOwner == this) parent->PopupOwner = nullptr;
}

void WdgComboBox::NotifyPress(GsWidget* pressed) {
  if (pressed == this || !list_->Visible()) return;
  // Scrolling the list with its bar is not a choice.
  if (pressed == list_ && list_->TakePressOnScrollBar()) return;
  CloseDropDown();
  Invalidate();
  SetItemIndex(list_->ItemIndex());
}

void WdgComboBox::Paint(TBitmap& target, const TRect& area) {
  DrawGraphic(target, area, background_);
  const int index = list_->ItemIndex();
  if (index < 0 || index >= list_->Items().Count()) return;

  TCanvas& canvas = target.Canvas();
  const TFont savedFont = canvas.Font();
  canvas.Font().SetName("Arial");
  canvas.Font().SetColor(kTextColor);
  canvas.Font().SetHeight(kTextHeight);

  const UnicodeString& text = list_->Items().Get(index);
  if (MeasureSingleLine(canvas, text) <= area.Width()) {
    const TRect moved =
        Rect(area.Left + kTextOffset.X, area.Top + kTextOffset.Y, area.Right, area.Bottom);
    DefaultTextPainter().DrawText(target, text, moved, DT_SINGLELINE, kBlendedText);
  } else {
    FitText(target, text, area);
  }
  canvas.Font() = savedFont;
}

}  // namespace gs
