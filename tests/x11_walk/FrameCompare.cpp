/*
 * Scores two bitmaps pixel by pixel. CompareFrames fills a FrameComparison with the total pixel
 * count, the number of pixels whose largest channel change exceeds the tolerance, and the largest
 * change seen, and it can paint a difference picture in the same pass. Matches then judges the
 * share of differing pixels against that tolerance. Describe turns the result into one log line.
 */
#include "FrameCompare.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/TBitmap.h"

namespace x11walk {

std::string FrameComparison::Describe(const FrameTolerance& tolerance) const {
  // When the sizes or formats disagree, no counts were taken, so the line carries no numbers.
  if (!sizesMatch) return "the frames differ in size or pixel format";
  char line[160];
  std::snprintf(line, sizeof line,
                "%lld of %lld pixels differ (%.3f%%, allowed %.3f%%), largest channel change %d",
                static_cast<long long>(differingPixels), static_cast<long long>(totalPixels),
                100.0 * DifferingShare(), 100.0 * tolerance.maxDifferingShare, largestChannelDelta);
  return line;
}

FrameComparison CompareFrames(const TBitmap& actual, const TBitmap& reference,
                              const FrameTolerance& tolerance, TBitmap* differences) {
  FrameComparison result;
  // Width, height and bytes per pixel must all agree, because both scan lines are read with the
  // same offsets. Otherwise the result keeps its defaults, with sizesMatch false and every count
  // 0.
  if (actual.Width() != reference.Width() || actual.Height() != reference.Height() ||
      actual.BytesPerPixel() != reference.BytesPerPixel())
    return result;
  result.sizesMatch = true;
  result.totalPixels = static_cast<std::int64_t>(actual.Width()) * actual.Height();
  // The difference picture starts as a copy of actual and is overwritten in place, pixel by pixel,
  // during the same scan.
  if (differences != nullptr) differences->Assign(actual);

  const int channels = actual.BytesPerPixel();
  for (int row = 0; row < actual.Height(); ++row) {
    const std::uint8_t* a = actual.ScanLine(row);
    const std::uint8_t* r = reference.ScanLine(row);
    std::uint8_t* marked = differences != nullptr ? differences->ScanLine(row) : nullptr;
    for (int column = 0; column < actual.Width(); ++column) {
      // A pixel's delta is its largest absolute change over all its channels, alpha included on
      // 4-byte pixels: one channel moving 100 to 109 and another 40 to 20 gives 20.
      int pixelDelta = 0;
      for (int c = 0; c < channels; ++c) {
        const int i = column * channels + c;
        pixelDelta = std::max(pixelDelta, std::abs(int{a[i]} - int{r[i]}));
      }
      result.largestChannelDelta = std::max(result.largestChannelDelta, pixelDelta);
      // The test is strictly greater, so a change exactly equal to channelDelta is forgiven.
      const bool differs = pixelDelta > tolerance.channelDelta;
      if (differs) ++result.differingPixels;
      if (marked == nullptr) continue;
      std::uint8_t* pixel = marked + column * channels;
      if (differs) {
        // Blue, green, red(, alpha): opaque red.
        pixel[0] = 0, pixel[1] = 0, pixel[2] = 255;
        // Only 4-byte pixels have an alpha byte; on 3-byte pixels index 3 would already belong to
        // the next pixel.
        if (channels == 4) pixel[3] = 255;
      } else {
        // Colour only: premultiplied colour stays within its alpha when it shrinks.
        for (int c = 0; c < 3; ++c) pixel[c] = static_cast<std::uint8_t>(pixel[c] / 4);
      }
    }
  }
  // Called once, after every row has been written through the raw ScanLine pointers.
  if (differences != nullptr) differences->Modified();
  return result;
}

}  // namespace x11walk
