/*
 * Builds the row's child widgets once in the constructor, in back-to-front order, and afterwards
 * only forwards to them. The name lives in the label, the temperature in the digits and the link
 * state in the check box, with no copies kept in the row.
 */
#include "scenes/fancontrol/WdgTempItem.h"

#include "gui/graphics/Image.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/LedDigit.h"
#include "scenes/shared/NumDigits.h"

WdgTempItem::WdgTempItem(int index) : index(index) {
  Options << gs::woPropagate;
  SetBounds(0, 0, kWidth, kHeight);

  // The highlight goes first, so it lies behind everything else of the row.
  hoverBox = new gs::WdgCheckBox();
  TBitmap& hovered = hoverBox->Appearance().Unchecked().Hovered();
  gs::LoadImage(gs::ResourceFolder() + u"sensor_mouse_over\\sensor_mouse_over_02.png", hovered);
  // An empty bitmap the size of the hover picture becomes the resting look, so the highlight shows
  // only while hovered.
  TBitmap blank(hovered.Width(), hovered.Height(), pf32bit);
  hoverBox->Appearance().Unchecked().Raised().Assign(blank);
  hoverBox->SetParent(this);
  hoverBox->SendToBack();

  // One picture for both states: the mark only records the link.
  linkMark = new gs::WdgCheckBox();
  gs::LoadImage(gs::ResourceFolder() + u"fan_control\\small_box01.png",
                linkMark->Appearance().Unchecked().Raised());
  linkMark->SetParent(this);
  linkMark->SetLeft(5);
  linkMark->SetTop(5);
  // The mark, label, digits and unit image all ignore the mouse, leaving the highlight box as the
  // only child that takes it.
  linkMark->IgnoreMouse = true;

  nameLabel = new gs::WdgLabel();
  nameLabel->SetParent(this);
  nameLabel->SetAutoSize(false);
  nameLabel->SetBounds(32, 4, 120, 20);
  nameLabel->SetLayout(tlCenter);
  nameLabel->IgnoreMouse = true;
  TFont& font = nameLabel->TextEffect().Font();
  font.SetName("Arial");
  font.SetHeight(-13);
  font.SetColor(0xCECECE);

  digits = new NumDigits(3, 0);
  digits->SetParent(this);
  digits->SetLeft(160);
  digits->SetTop(4);
  digits->IgnoreMouse = true;

  unitImage = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + u"number\\c.png", unitImage->Picture());
  unitImage->SetParent(this);
  unitImage->SetLeft(220);
  unitImage->SetTop(4);
  unitImage->IgnoreMouse = true;
}

void WdgTempItem::SetValue(double degrees, bool warning) {
  // The warning flag only picks the LED colour; the value is passed on unchanged.
  digits->SetValue(degrees, warning ? kLedRed : kLedNormal);
}

void WdgTempItem::SetName(const UnicodeString& name) { nameLabel->SetCaption(name); }

const UnicodeString& WdgTempItem::Name() const { return nameLabel->Caption(); }

void WdgTempItem::SetLinked(bool linked) {
  linkMark->SetChecked(linked);
  Invalidate();
}

// Read back from the mark's checked state.
bool WdgTempItem::IsLinked() const { return linkMark->IsChecked(); }
