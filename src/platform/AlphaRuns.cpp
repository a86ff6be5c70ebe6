/*
 * Scans each row once and groups neighbouring pixels into stretches of one class. Short stretches
 * become mixed, and equal neighbours are merged. Every stretch that is not transparent is then
 * stored as a run, and rowStarts_ records where each row's runs begin.
 */
#include "platform/AlphaRuns.h"

#include <cassert>
#include <cstring>

#include "platform/TBitmap.h"

namespace platform {

namespace {

enum class PixelClass : std::uint8_t { kTransparent, kOpaque, kMixed };

PixelClass ClassOf(const std::uint8_t* pixel) {
  std::uint32_t value;
  std::memcpy(&value, pixel, 4);
  // A pixel counts as transparent only when all four bytes are zero; alpha 0 with nonzero colour
  // bytes reads as mixed.
  if (value == 0) return PixelClass::kTransparent;
  return pixel[3] == 255 ? PixelClass::kOpaque : PixelClass::kMixed;
}

// Shorter transparent or opaque stretches are left to the per-pixel loop: its own shortcuts
// handle them as fast as a separate run would.
constexpr int kShortestWorthwhileRun = 16;

}  // namespace

AlphaRuns::AlphaRuns(const TBitmap& picture) {
  assert(picture.PixelFormat() == pf32bit);
  rowStarts_.reserve(static_cast<std::size_t>(picture.Height()) + 1);
  struct Stretch {
    int begin, end;
    PixelClass type;
  };
  std::vector<Stretch> stretches;
  for (int row = 0; row < picture.Height(); ++row) {
    rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
    const std::uint8_t* pixels = picture.ScanLine(row);
    stretches.clear();
    for (int x = 0; x < picture.Width();) {
      const PixelClass type = ClassOf(pixels + x * 4);
      int end = x + 1;
      while (end < picture.Width() && ClassOf(pixels + end * 4) == type) ++end;
      Stretch stretch{x, end, type};
      // For example, 10 opaque pixels after a mixed stretch become mixed and merge into it. This
      // keeps a row from being cut into many tiny runs.
      if (end - x < kShortestWorthwhileRun) stretch.type = PixelClass::kMixed;
      if (!stretches.empty() && stretches.back().type == stretch.type)
        stretches.back().end = end;
      else
        stretches.push_back(stretch);
      x = end;
    }
    for (const Stretch& stretch : stretches) {
      if (stretch.type == PixelClass::kTransparent) continue;
      runs_.push_back(Run{stretch.begin, stretch.end,
                          stretch.type == PixelClass::kOpaque ? Kind::kOpaque : Kind::kMixed});
    }
  }
  // This closing entry lets RowEnd of the last row read rowStarts_[Height()].
  rowStarts_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

}  // namespace platform
