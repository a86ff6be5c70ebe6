// The two numbers a chart tip shows, temperature over duty percentage, each "%02d" and
// right-aligned in its own row. The rows are rendered once per value into layers of their own,
// so a paint only blends them (the tips are painted at every frame of a drag).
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
  struct Row {
    TBitmap layer;  // the value's text, premultiplied, on transparent black
    int value = 0;
    bool rendered = false;
  };
  void Render(Row& row, int value, int width, int height);

  TFont font;
  gs::TTextPainter painter;
  std::array<Row, 2> rows;
};
