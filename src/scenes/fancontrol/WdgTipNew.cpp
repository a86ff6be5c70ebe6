/*
 * Paints a fixed-size tip from one background picture, and the constructor sizes the widget to
 * that picture. SetValues stores the two numbers and repaints only when they change; Paint lays
 * the icons and values over the picture.
 */
#include "scenes/fancontrol/WdgTipNew.h"

#include "scenes/fancontrol/TipPictures.h"

namespace {

constexpr TColor kValueColor = RGB(0xAF, 0xCF, 0xFF);
constexpr int kIconRight = 13;  // gap between the unit icons and the right edge
constexpr int kIconTop = 4;
constexpr int kIconGap = 4;  // between the degree and the percent icon
constexpr int kTextLeft = 11;
constexpr int kTextGap = 16;  // between the values and the icons

}  // namespace

WdgTipNew::WdgTipNew() : values(12, kValueColor) {
  IgnoreMouse = true;
  const TBitmap& back = SharedTipPictures().pointBack;
  SetBounds(Left(), Top(), back.Width(), back.Height());
  SetVisible(false);
}

void WdgTipNew::SetValues(int newTemperature, int newPercent) {
  if (newTemperature == temperature && newPercent == percent) return;
  temperature = newTemperature;
  percent = newPercent;
  Invalidate();
}

void WdgTipNew::Paint(TBitmap& target, const TRect& area) {
  const TipPictures& pictures = SharedTipPictures();
  DrawGraphic(target, area, pictures.pointBack);
  const int iconLeft = Width() - pictures.degreeIcon.Width() - kIconRight;
  DrawGraphic(target, Bounds(iconLeft, kIconTop, 0, 0), pictures.degreeIcon);
  const int percentTop = kIconTop + pictures.degreeIcon.Height() + kIconGap;
  DrawGraphic(target, Bounds(iconLeft, percentTop, 0, 0), pictures.percentIcon);
  // The values end 3 px left of the icons, which start 13 px plus one icon width from the right
  // edge.
  const int textRight = Width() - pictures.degreeIcon.Width() - kTextGap;
  // Temperature in y 6 to 18, percentage in y 18 to 36.
  values.Draw(target, temperature, percent, Rect(kTextLeft, 6, textRight, 18),
              Rect(kTextLeft, 18, textRight, 36));
}
