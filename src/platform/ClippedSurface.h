// Pixel writing on a bitmap, limited to a device clip box: the one place that knows how colours
// are laid out in each pixel format.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/TBitmap.h"
#include "platform/Types.h"

namespace platform {

// The common part of two rectangles (empty, with Right <= Left or Bottom <= Top, when disjoint).
TRect IntersectRect(const TRect& a, const TRect& b);
TRect OffsetRect(const TRect& r, TPoint by);

class ClippedSurface {
 public:
  // The box is the bitmap's area, cut to `clip` when there is one.
  ClippedSurface(TBitmap& bitmap, const std::optional<TRect>& clip);

  TBitmap& Bitmap() const { return bitmap_; }
  const TRect& Box() const { return box_; }
  bool Contains(int x, int y) const { return box_.Contains(TPoint{x, y}); }

  // Opaque fill of pixels [x0, x1) of row y; on 32-bit formats alpha becomes 255.
  void FillSpan(int y, int x0, int x1, TColor color);
  void FillRect(const TRect& rect, TColor color);
  // Mixes `count` pixels of row y from x on toward `color` by their coverage (0..255):
  // out = dst + (color - dst) * c / 255 rounded; on 32-bit alpha becomes a + (255 - a) * c / 255.
  void BlendCoverage(int y, int x, const std::uint8_t* coverage, int count, TColor color);

 private:
  TBitmap& bitmap_;
  TRect box_;
};

}  // namespace platform
