/*
 * Rectangle helpers plus a bitmap writer that clips every write to one box: the bitmap's area, cut
 * by an optional clip. FillSpan and FillRect write an opaque colour, and BlendCoverage moves
 * pixels toward a colour by per-pixel coverage. Colour bytes are stored blue, green, red, and
 * 4-byte pixels hold alpha in the fourth byte.
 */
#include "platform/ClippedSurface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform {

TRect IntersectRect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

TRect OffsetRect(const TRect& r, TPoint by) {
  return TRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

ClippedSurface::ClippedSurface(TBitmap& bitmap, const std::optional<TRect>& clip)
    : bitmap_(bitmap), box_{0, 0, bitmap.Width(), bitmap.Height()} {
  // E.g. a 100x50 bitmap with clip {-10, 10, 40, 80} gets the box {0, 10, 40, 50}.
  if (clip) box_ = IntersectRect(box_, *clip);
}

void ClippedSurface::FillSpan(int y, int x0, int x1, TColor color) {
  if (y < box_.Top || y >= box_.Bottom) return;
  x0 = std::max(x0, box_.Left);
  x1 = std::min(x1, box_.Right);
  // Spans entirely outside the box, or with x1 <= x0, write nothing.
  if (x0 >= x1) return;
  const std::uint8_t b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  const int bpp = bitmap_.BytesPerPixel();
  std::uint8_t* p = bitmap_.ScanLine(y) + x0 * bpp;
  if (bpp == 4) {
    // The pixel is built once as a word, so each 4-byte pixel takes a single store with alpha 255.
    const std::uint8_t pixel[4] = {b, g, r, 255};
    std::uint32_t word;
    std::memcpy(&word, pixel, sizeof word);
    for (int x = x0; x < x1; ++x, p += 4) std::memcpy(p, &word, sizeof word);
    return;
  }
  // Other pixel sizes get only the three colour bytes.
  for (int x = x0; x < x1; ++x, p += bpp) {
    p[0] = b;
    p[1] = g;
    p[2] = r;
  }
}

void ClippedSurface::FillRect(const TRect& rect, TColor color) {
  const int top = std::max(rect.Top, box_.Top);
  const int bottom = std::min(rect.Bottom, box_.Bottom);
  // Rows are clamped here and columns are clamped by FillSpan.
  for (int y = top; y < bottom; ++y) FillSpan(y, rect.Left, rect.Right, color);
}

namespace {

std::uint8_t MixToward(std::uint8_t dst, std::uint8_t target, unsigned coverage) {
  const int delta = static_cast<int>(target) - static_cast<int>(dst);
  // Rounded to nearest, symmetric for both directions of the delta.
  const int scaled = delta >= 0 ? (delta * static_cast<int>(coverage) + 127) / 255
                                : -((-delta * static_cast<int>(coverage) + 127) / 255);
  return static_cast<std::uint8_t>(dst + scaled);
}

}  // namespace

void ClippedSurface::BlendCoverage(int y, int x, const std::uint8_t* coverage, int count,
                                   TColor color) {
  if (y < box_.Top || y >= box_.Bottom) return;
  // first and last index the coverage array. E.g. x = -3 with box.Left 0 starts at entry 3, which
  // lands on column 0.
  int first = std::max(0, box_.Left - x);
  int last = std::min(count, box_.Right - x);
  if (first >= last) return;
  const std::uint8_t b = GetBValue(color), g = GetGValue(color), r = GetRValue(color);
  const int bpp = bitmap_.BytesPerPixel();
  std::uint8_t* p = bitmap_.ScanLine(y) + (x + first) * bpp;
  for (int i = first; i < last; ++i, p += bpp) {
    const unsigned c = coverage[i];
    // Zero coverage leaves the pixel untouched.
    if (c == 0) continue;
    p[0] = MixToward(p[0], b, c);
    p[1] = MixToward(p[1], g, c);
    p[2] = MixToward(p[2], r, c);
    if (bpp == 4) p[3] = MixToward(p[3], 255, c);
  }
}

}  // namespace platform
