/*
 * Tests CompareFrames on small 4 x 4 32-bit frames. Each table case paints a fresh copy of one
 * gradient, alters a few channel bytes with Shift, and checks the counts and the Matches verdict
 * against an identically painted reference. Separate tests check that frames of another size never
 * match, whatever the tolerance, and that the difference picture marks and dims the right pixels.
 */
#include "FrameCompare.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/TBitmap.h"

namespace {

using x11walk::CompareFrames;
using x11walk::FrameTolerance;

// Paints a 4 x 4 bitmap as an opaque gradient, so every pixel differs from its neighbours.
void PaintFrame(TBitmap& frame) {
  frame.SetPixelFormat(pf32bit);
  frame.SetSize(4, 4);
  for (int y = 0; y < 4; ++y) {
    std::uint8_t* row = frame.ScanLine(y);
    for (int x = 0; x < 4; ++x) {
      std::uint8_t* p = row + x * 4;
      // Channel 0 runs 0..120 with x and channel 1 runs 0..120 with y, so no two pixels share both
      // values.
      p[0] = static_cast<std::uint8_t>(40 * x), p[1] = static_cast<std::uint8_t>(40 * y),
      p[2] = 100, p[3] = 255;
    }
  }
}

void Shift(TBitmap& frame, int x, int y, int channel, int by) {
  std::uint8_t& value = frame.ScanLine(y)[x * 4 + channel];
  // The sum wraps modulo 256 when cast back. The cases stay in range: 100 + 9 = 109 on red, 255 -
  // 100 = 155 on alpha, 120 - 20 = 100 on blue.
  value = static_cast<std::uint8_t>(value + by);
}

// differing is the expected count of pixels beyond channelDelta, and matches is the expected
// Matches verdict under tolerance.
struct Case {
  const char* what;
  std::function<void(TBitmap&)> change;
  FrameTolerance tolerance;
  int differing;
  bool matches;
};

TEST(FrameCompare, CountsPixelsBeyondTheChannelToleranceAndJudgesTheirShare) {
  const Case cases[] = {
      {"identical frames", [](TBitmap&) {}, {0, 0.0}, 0, true},
      {"a shift equal to the tolerance is forgiven",
       [](TBitmap& f) { Shift(f, 1, 1, 2, 8); },
       {8, 0.0},
       0,
       true},
      {"one more is a difference", [](TBitmap& f) { Shift(f, 1, 1, 2, 9); }, {8, 0.0}, 1, false},
      {"a downward shift counts as well",
       [](TBitmap& f) { Shift(f, 3, 0, 0, -20); },
       {8, 0.0},
       1,
       false},
      {"alpha is a channel too", [](TBitmap& f) { Shift(f, 0, 3, 3, -100); }, {8, 0.0}, 1, false},
      {"two of sixteen pixels are within a share of 1/8",
       [](TBitmap& f) { Shift(f, 0, 0, 1, 50), Shift(f, 2, 2, 1, 50); },
       {8, 0.125},
       2,
       true},
      {"but not within 1/10",
       [](TBitmap& f) { Shift(f, 0, 0, 1, 50), Shift(f, 2, 2, 1, 50); },
       {8, 0.1},
       2,
       false},
      {"several channels of one pixel make one differing pixel",
       [](TBitmap& f) { Shift(f, 1, 2, 0, 30), Shift(f, 1, 2, 1, 30), Shift(f, 1, 2, 2, 30); },
       {8, 0.0},
       1,
       false},
  };
  TBitmap reference;
  PaintFrame(reference);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap actual;
    // Each case starts from a freshly painted frame, so changes from earlier cases never carry
    // over.
    PaintFrame(actual);
    c.change(actual);
    const auto comparison = CompareFrames(actual, reference, c.tolerance);
    EXPECT_TRUE(comparison.sizesMatch);
    EXPECT_EQ(comparison.totalPixels, 16);
    EXPECT_EQ(comparison.differingPixels, c.differing);
    EXPECT_EQ(comparison.Matches(c.tolerance), c.matches);
  }
}

TEST(FrameCompare, FramesOfAnotherSizeNeverMatch) {
  TBitmap reference;
  PaintFrame(reference);
  TBitmap wider(5, 4, pf32bit);
  TBitmap taller(4, 5, pf32bit);
  // A channelDelta of 255 forgives every channel change and a share of 1.0 forgives every pixel,
  // so only the size check can fail.
  const FrameTolerance anything{255, 1.0};
  for (const TBitmap* actual : {&wider, &taller}) {
    const auto comparison = CompareFrames(*actual, reference, anything);
    EXPECT_FALSE(comparison.sizesMatch);
    EXPECT_FALSE(comparison.Matches(anything));
    EXPECT_EQ(comparison.Describe(anything), "the frames differ in size or pixel format");
  }
}

TEST(FrameCompare, DifferencePictureMarksDifferingPixelsRedAndDimsTheRest) {
  TBitmap reference;
  PaintFrame(reference);
  TBitmap actual;
  PaintFrame(actual);
  Shift(actual, 2, 1, 1, 60);
  TBitmap differences;
  const auto comparison = CompareFrames(actual, reference, {8, 0.0}, &differences);
  ASSERT_EQ(comparison.differingPixels, 1);
  ASSERT_EQ(differences.Width(), 4);
  ASSERT_EQ(differences.Height(), 4);
  // Offset 2 * 4 in row 1 is pixel (2, 1), whose green channel moved from 40 to 100.
  const std::uint8_t* marked = differences.ScanLine(1) + 2 * 4;
  EXPECT_EQ(marked[0], 0);
  EXPECT_EQ(marked[1], 0);
  EXPECT_EQ(marked[2], 255);
  EXPECT_EQ(marked[3], 255);
  // Pixel (3, 3) is unchanged, so it is dimmed: each colour byte becomes a quarter (120 / 4 = 30
  // for blue), while alpha keeps 255.
  const std::uint8_t* dimmed = differences.ScanLine(3) + 3 * 4;
  const std::uint8_t* original = actual.ScanLine(3) + 3 * 4;
  for (int c = 0; c < 3; ++c) EXPECT_EQ(dimmed[c], original[c] / 4) << "channel " << c;
  EXPECT_EQ(dimmed[3], original[3]);
  // The single 60-step shift on green is the largest change anywhere in the frame.
  EXPECT_EQ(comparison.largestChannelDelta, 60);
}

}  // namespace
