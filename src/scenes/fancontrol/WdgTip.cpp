/*
 * Paints a resizable tip. ComposeFrame builds the nine-piece frame into a cached bitmap of width
 * by height minus the pointer, and Paint recomposes it only when that size no longer matches.
 * Paint then draws the frame, the pointer below it, the two unit icons at the right and the two
 * values left of them. The height is held at MinimumHeight or more, in the constructor and in
 * SetHeight, so the left column of pieces and the pointer fit.
 */
#include "scenes/fancontrol/WdgTip.h"

#include <algorithm>

#include "platform/TCanvas.h"
#include "scenes/fancontrol/TipPictures.h"

namespace {

constexpr TColor kValueColor = RGB(0x56, 0xC9, 0xFF);
constexpr int kWidth = 50;
constexpr int kHeight = 48;
constexpr double kPointerAt = 0.6;  // share of the frame width left of the pointer
constexpr int kIconRight = 5;
constexpr int kIconTop = 5;
constexpr int kIconGap = 5;
constexpr int kTextLeft = 3;
constexpr int kTextGap = 8;

enum Piece {
  kLeftTop,
  kTop,
  kRightTop,
  kLeft,
  kMiddle,
  kRight,
  kLeftBottom,
  kBottom,
  kRightBottom
};

}  // namespace

WdgTip::WdgTip() : values(10, kValueColor) {
  IgnoreMouse = true;
  SetBounds(Left(), Top(), kWidth, std::max(kHeight, MinimumHeight()));
}

int WdgTip::MinimumHeight() const {
  const TipPictures& pictures = SharedTipPictures();
  return pictures.frame[kLeftTop].Height() + pictures.frame[kLeft].Height() +
         pictures.frame[kLeftBottom].Height() + pictures.pointer.Height();
}

int WdgTip::FrameHeight() const { return Height() - PointerHeight(); }
// With the default width of 50, the pointer starts 30 px from the left.
double WdgTip::PointerOffset() const { return kPointerAt * Width(); }
int WdgTip::PointerWidth() { return SharedTipPictures().pointer.Width(); }
int WdgTip::PointerHeight() { return SharedTipPictures().pointer.Height(); }

void WdgTip::SetHeight(int height) { GsWidget::SetHeight(std::max(height, MinimumHeight())); }

void WdgTip::SetValues(int newTemperature, int newPercent) {
  if (newTemperature == temperature && newPercent == percent) return;
  temperature = newTemperature;
  percent = newPercent;
  Invalidate();
}

// Corners keep their size, edges stretch between them, the middle fills the rest.
void WdgTip::ComposeFrame() {
  const std::array<TBitmap, 9>& piece = SharedTipPictures().frame;
  const int width = Width();
  // Clamped so that a height below the pointer's gives an empty frame, not a negative size.
  const int height = std::max(FrameHeight(), 0);
  frame.SetPixelFormat(pf32bit);
  frame.SetSize(width, height);
  TCanvas& canvas = frame.Canvas();
  const int topHeight = piece[kLeftTop].Height();
  const int bottomTop = height - piece[kLeftBottom].Height();
  // With 10 px corners, say, and a 40 px frame, the top row ends at 10, the bottom row starts at
  // 30 and the side edges stretch over the 20 px between them.
  const int middleHeight = bottomTop - topHeight;
  canvas.Draw(0, 0, piece[kLeftTop]);
  canvas.StretchDraw(
      Rect(piece[kLeftTop].Width(), 0, width - piece[kRightTop].Width(), piece[kTop].Height()),
      piece[kTop]);
  canvas.Draw(width - piece[kRightTop].Width(), 0, piece[kRightTop]);
  canvas.StretchDraw(Bounds(0, topHeight, piece[kLeft].Width(), middleHeight), piece[kLeft]);
  canvas.StretchDraw(
      Rect(piece[kLeft].Width(), topHeight, width - piece[kRight].Width(), bottomTop),
      piece[kMiddle]);
  canvas.StretchDraw(
      Bounds(width - piece[kRight].Width(), topHeight, piece[kRight].Width(), middleHeight),
      piece[kRight]);
  canvas.Draw(0, bottomTop, piece[kLeftBottom]);
  canvas.StretchDraw(Rect(piece[kLeftBottom].Width(), height - piece[kBottom].Height(),
                          width - piece[kRightBottom].Width(), height),
                     piece[kBottom]);
  canvas.Draw(width - piece[kRightBottom].Width(), height - piece[kRightBottom].Height(),
              piece[kRightBottom]);
}

void WdgTip::Paint(TBitmap& target, const TRect&) {
  if (frame.Width() != Width() || frame.Height() != FrameHeight()) ComposeFrame();
  const TipPictures& pictures = SharedTipPictures();
  DrawGraphic(target, Bounds(0, 0, 0, 0), frame);
  const int pointerLeft = static_cast<int>(PointerOffset());
  // The pointer starts one pixel above the frame's bottom, overlapping it so that no gap shows
  // between them.
  DrawGraphic(target, Bounds(pointerLeft, FrameHeight() - 1, 0, 0), pictures.pointer);
  const int iconLeft = Width() - pictures.smallDegreeIcon.Width() - kIconRight;
  DrawGraphic(target, Bounds(iconLeft, kIconTop, 0, 0), pictures.smallDegreeIcon);
  DrawGraphic(target,
              Bounds(iconLeft, kIconTop + pictures.smallDegreeIcon.Height() + kIconGap, 0, 0),
              pictures.smallPercentIcon);
  // The text ends 3 px before the icons, which start at Width minus the icon width minus 5.
  const int textRight = Width() - pictures.smallDegreeIcon.Width() - kTextGap;
  // Temperature goes in y 4 to 16 and percentage in y 16 to 32, in the same order as the degree
  // and percent icons.
  values.Draw(target, temperature, percent, Rect(kTextLeft, 4, textRight, 16),
              Rect(kTextLeft, 16, textRight, 32));
}
