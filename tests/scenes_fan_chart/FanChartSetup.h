// These tests run headless on virtual time against the skin pictures of the build's program folder.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"

namespace fan_chart_test {

struct Pixel {
  std::uint8_t b, g, r, a;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};

inline Pixel PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
  return Pixel{p[0], p[1], p[2], p[3]};
}

// True when the bitmaps have the same size and pixels, `other` read from (left, top) on.
inline bool SamePixels(const TBitmap& expected, const TBitmap& other, int left = 0, int top = 0) {
  for (int y = 0; y < expected.Height(); ++y)
    for (int x = 0; x < expected.Width(); ++x)
      if (!(PixelAt(expected, x, y) == PixelAt(other, left + x, top + y))) return false;
  return true;
}

}  // namespace fan_chart_test
