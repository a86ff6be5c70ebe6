// The two numbers a chart tip shows, temperature over duty percentage, each "%02d" and
// right-aligned in its own row. Each row keeps its own text painter so that painting reuses the
// same scratch layers frame after frame.
#pragma once

#include <array>

#include "gui/Painter/TextPainter.h"
#include "platform/TBitmap.h"
#include "platform/TFont.h"

class TipValueText {
 public:
  // Arial of `pixelHeight` pixels (character height) in `color`.
  TipValueText(int pixelHeight, TColor color);

  // Draws `temperature` into `temperatureRow` and `percent` into `percentRow` of the target's
  // logical coordinates.
  void Draw(TBitmap& target, int temperature, int percent, const TRect& temperatureRow,
            const TRect& percentRow);

  const TFont& Font() const { return font; }

 private:
  TFont font;
  std::array<gs::TTextPainter, 2> rows;
};
