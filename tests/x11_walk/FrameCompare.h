// Compares a screenshot with a reference frame the way a person would judge "the same picture":
// small colour shifts (blending, antialiasing) are forgiven per channel, and a few changed pixels
// (the live LED read-outs, a blinking caret) are forgiven as a share of the frame.
#pragma once

#include <cstdint>
#include <string>

class TBitmap;

namespace x11walk {

struct FrameTolerance {
  int channelDelta = 0;          // a pixel differs when any channel moves by more than this
  double maxDifferingShare = 0;  // the frames match while at most this share of pixels differs
};

struct FrameComparison {
  bool sizesMatch = false;
  std::int64_t differingPixels = 0;
  std::int64_t totalPixels = 0;
  int largestChannelDelta = 0;

  double DifferingShare() const {
    return totalPixels == 0
               ? 0.0
               : static_cast<double>(differingPixels) / static_cast<double>(totalPixels);
  }
  bool Matches(const FrameTolerance& tolerance) const {
    return sizesMatch && DifferingShare() <= tolerance.maxDifferingShare;
  }
  // One line for a test log: sizes, share of differing pixels, largest channel change.
  std::string Describe(const FrameTolerance& tolerance) const;
};

// Both bitmaps are compared as 32-bit pixels (the platform's PNG loader gives pf32bit). When
// `differences` is given it becomes a copy of `actual` dimmed to a quarter, with every differing
// pixel painted opaque red, so a failing run shows where the frames part.
FrameComparison CompareFrames(const TBitmap& actual, const TBitmap& reference,
                              const FrameTolerance& tolerance, TBitmap* differences = nullptr);

}  // namespace x11walk
