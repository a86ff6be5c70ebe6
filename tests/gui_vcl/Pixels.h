// Reading one pixel of a 32-bit frame as a colour (alpha ignored).
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

inline TColor ColorAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = const_cast<TBitmap&>(bitmap).ScanLine(y) + x * bitmap.BytesPerPixel();
  return RGB(p[2], p[1], p[0]);
}

inline void Fill(TBitmap& bitmap, int width, int height, TColor color) {
  bitmap.SetPixelFormat(pf32bit);
  bitmap.SetSize(width, height);
  bitmap.Canvas().Brush().Color = color;
  bitmap.Canvas().FillRect(Bounds(0, 0, width, height));
}
