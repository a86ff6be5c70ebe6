/*
 * Draws a caption in the label's font and, with AutoSize, sizes the control by measuring the text
 * with DT_CALCRECT on a scratch canvas. Caption, word-wrap and font changes re-measure and then
 * repaint. Measuring and painting use the same Format, so the size fits what is drawn.
 */
#include "platform/TLabel.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

TLabel::TLabel() {
  SetBounds(0, 0, 65, 17);
  Font().OnChange = [this](TObject*) {
    AdjustSize();
    Invalidate();
  };
}

void TLabel::SetCaption(const UnicodeString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  AdjustSize();
  Invalidate();
}

void TLabel::SetAutoSize(bool autoSize) {
  autoSize_ = autoSize;
  AdjustSize();
}

void TLabel::SetWordWrap(bool wordWrap) {
  if (wordWrap == wordWrap_) return;
  wordWrap_ = wordWrap;
  AdjustSize();
  Invalidate();
}

unsigned TLabel::Format() const { return DT_NOPREFIX | (wordWrap_ ? DT_WORDBREAK : DT_SINGLELINE); }

void TLabel::AdjustSize() {
  if (!autoSize_) return;
  // Measuring needs a canvas with the label's font; a 1 x 1 scratch bitmap serves.
  TBitmap scratch(1, 1);
  TCanvas& canvas = scratch.Canvas();
  canvas.Font() = Font();
  // With WordWrap the width stays fixed and only the height is measured; without it the rectangle
  // starts zero-wide and the measured width is the single line's.
  TRect measured = Bounds(0, 0, wordWrap_ ? Width() : 0, 0);
  canvas.DrawText(caption_, measured, Format() | DT_CALCRECT);
  SetBounds(Left(), Top(), wordWrap_ ? Width() : measured.Width(), measured.Height());
}

void TLabel::Paint(TCanvas& canvas) {
  TRect area = Bounds(0, 0, Width(), Height());
  if (!Transparent) {
    canvas.Brush().Color = Color;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(area);
  }
  canvas.Font() = Font();
  // A disabled label greys only the canvas's copy of the font; the label's own font is untouched.
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.DrawText(caption_, area, Format());
}
