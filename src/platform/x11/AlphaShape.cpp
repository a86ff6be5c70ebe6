/*
 * Turns a frame's alpha into a window shape. Each row is split into runs of non-zero alpha, and
 * consecutive rows whose runs span the same columns grow one band downwards.
 */
#include "platform/x11/AlphaShape.h"

#include <cstddef>

#include "platform/TBitmap.h"

namespace platform {

namespace {

std::vector<TRect> RowRuns(const TBitmap& frame, int row) {
  std::vector<TRect> runs;
  const std::uint8_t* pixels = frame.ScanLine(row);
  int x = 0;
  while (x < frame.Width()) {
    while (x < frame.Width() && pixels[x * 4 + 3] == 0) ++x;
    const int start = x;
    while (x < frame.Width() && pixels[x * 4 + 3] != 0) ++x;
    // Skips the empty run left when a row ends in transparent pixels.
    if (x > start) runs.push_back(Rect(start, row, x, row + 1));
  }
  return runs;
}

bool SameColumns(const std::vector<TRect>& a, const std::vector<TRect>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].Left != b[i].Left || a[i].Right != b[i].Right) return false;
  return true;
}

}  // namespace

std::vector<TRect> OpaqueRectangles(const TBitmap& frame) {
  // Only pf32bit carries alpha.
  if (frame.PixelFormat() != pf32bit) return {Rect(0, 0, frame.Width(), frame.Height())};
  std::vector<TRect> shape;
  std::vector<TRect> band;  // runs of the rows merged so far, still growing downwards
  for (int row = 0; row < frame.Height(); ++row) {
    std::vector<TRect> runs = RowRuns(frame, row);
    // For example, rows 0 to 2 each with run [2,8) become one rect (2,0,8,3). Row 3 with [2,5)
    // flushes it and starts a new band.
    if (SameColumns(runs, band)) {
      for (auto& r : band) r.Bottom = row + 1;
      continue;
    }
    shape.insert(shape.end(), band.begin(), band.end());
    band = std::move(runs);
  }
  shape.insert(shape.end(), band.begin(), band.end());
  return shape;
}

}  // namespace platform
