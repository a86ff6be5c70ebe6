// Small helpers for exact pixel checks on tiny bitmaps.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "platform/TBitmap.h"

using Bytes = std::array<int, 4>;  // blue, green, red, alpha (alpha -1 on 24-bit bitmaps)

inline Bytes PixelAt(const TBitmap& bitmap, int x, int y) {
  const int bpp = bitmap.BytesPerPixel();
  const std::uint8_t* p = bitmap.ScanLine(y) + x * bpp;
  return Bytes{p[0], p[1], p[2], bpp == 4 ? p[3] : -1};
}

inline void SetPixel(TBitmap& bitmap, int x, int y, Bytes value) {
  const int bpp = bitmap.BytesPerPixel();
  std::uint8_t* p = bitmap.ScanLine(y) + x * bpp;
  for (int i = 0; i < bpp; ++i) p[i] = static_cast<std::uint8_t>(value[i]);
}

inline void FillBytes(TBitmap& bitmap, Bytes value) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) SetPixel(bitmap, x, y, value);
}

// The smallest rectangle holding every pixel whose blue byte differs from `background`.
inline TRect InkBounds(const TBitmap& bitmap, int background = 0) {
  TRect ink{bitmap.Width(), bitmap.Height(), 0, 0};
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      if (PixelAt(bitmap, x, y)[0] == background) continue;
      ink.Left = std::min(ink.Left, x);
      ink.Top = std::min(ink.Top, y);
      ink.Right = std::max(ink.Right, x + 1);
      ink.Bottom = std::max(ink.Bottom, y + 1);
    }
  }
  return ink;
}

// Rows of the blue byte as characters ('#' set, '.' clear) for readable shape expectations.
inline std::string Picture(const TBitmap& bitmap, int background = 0) {
  std::string rows;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x)
      rows += PixelAt(bitmap, x, y)[0] != background ? '#' : '.';
    rows += '\n';
  }
  return rows;
}
