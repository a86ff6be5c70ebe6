/*
 * Tests the canvas copy operations on bitmaps: AlphaBlend against an exact integer rule; clipping
 * by the target, the clip rectangle, the viewport origin and the source; and Draw, StretchDraw and
 * CopyRect. Blend results are compared byte for byte in the order the helpers give them, blue
 * first and alpha last, so any rounding difference fails. Two larger tests cover every pair of
 * source alpha and target byte, and one picture blended again and again, including after its
 * pixels are changed behind the bitmap's back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "PixelAssertions.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace {

// One single-pixel blend: constantAlpha is k in the rule below, and sourceHasAlpha chooses whether
// the source's fourth byte counts as sa.
struct BlendCase {
  const char* name;
  Bytes source;
  Bytes target;
  std::uint8_t constantAlpha;
  bool sourceHasAlpha;
  Bytes expected;
};

// Expectations worked out by hand from
//   out = min(255, (src * k * 255 + dst * (65025 - sa * k) + 32512) / 65025).
const BlendCase kBlendCases[] = {
    {"half-covered source, full strength",
     {100, 50, 25, 128},
     {200, 200, 200, 255},
     255,
     true,
     {200, 150, 125, 255}},
    {"half-covered source, half strength",
     {100, 50, 25, 128},
     {200, 200, 200, 255},
     128,
     true,
     {200, 175, 162, 255}},
    {"transparent source leaves the target",
     {0, 0, 0, 0},
     {200, 100, 50, 128},
     255,
     true,
     {200, 100, 50, 128}},
    {"transparent but coloured source adds its colour",
     {5, 6, 7, 0},
     {200, 100, 50, 128},
     255,
     true,
     {205, 106, 57, 128}},
    {"opaque source at half strength mixes",
     {10, 20, 30, 255},
     {200, 100, 50, 128},
     128,
     true,
     {105, 60, 40, 192}},
    {"opaque source at full strength copies",
     {10, 20, 30, 255},
     {200, 100, 50, 128},
     255,
     true,
     {10, 20, 30, 255}},
    {"onto a transparent target", {64, 32, 16, 128}, {0, 0, 0, 0}, 255, true, {64, 32, 16, 128}},
    {"constant alpha 0 changes nothing",
     {10, 20, 30, 255},
     {200, 100, 50, 128},
     0,
     true,
     {200, 100, 50, 128}},
    {"source alpha ignored when not wanted",
     {100, 50, 25, 0},
     {200, 200, 200, 255},
     255,
     false,
     {100, 50, 25, 255}},
    {"source alpha ignored, half strength",
     {100, 50, 26, 0},
     {200, 200, 200, 7},
     128,
     false,
     {150, 125, 113, 131}},
};

TEST(CanvasAlphaBlend, FollowsTheIntegerRuleExactly) {
  // When the source alpha is not wanted, sa counts as 255: in the last case, alpha 255 at k 128
  // over 7 gives 131, and blue 26 over 200 gives 113.
  for (const BlendCase& c : kBlendCases) {
    TBitmap source(1, 1, pf32bit);
    TBitmap target(1, 1, pf32bit);
    SetPixel(source, 0, 0, c.source);
    SetPixel(target, 0, 0, c.target);
    // First case traced: blue 100 over 200 with sa 128 and k 255 gives (6502500 + 200 × 32385 +
    // 32512) / 65025 = 200, and alpha 128 over 255 gives 255.
    target.Canvas().AlphaBlend(Rect(0, 0, 1, 1), source, {0, 0},
                               TBlendFunction{c.constantAlpha, c.sourceHasAlpha});
    EXPECT_EQ(PixelAt(target, 0, 0), c.expected) << c.name;
  }
}

TEST(CanvasAlphaBlend, BlendsColourOnlyOntoTwentyFourBits) {
  TBitmap source(1, 1, pf32bit);
  SetPixel(source, 0, 0, {100, 50, 25, 128});
  TBitmap target(1, 1, pf24bit);
  SetPixel(target, 0, 0, {200, 200, 200, 0});
  target.Canvas().AlphaBlend(Rect(0, 0, 1, 1), source, {0, 0}, TBlendFunction{});
  // The default blend function gives the same colours as the full-strength case, and a 24-bit
  // target has no alpha byte to change.
  EXPECT_EQ(PixelAt(target, 0, 0), (Bytes{200, 150, 125, -1}));
}

// A source row 1, 2, 3, 4 (in the blue byte, opaque) makes clipping visible.
std::unique_ptr<TBitmap> NumberedRow(int count) {
  auto row = std::make_unique<TBitmap>(count, 1, pf32bit);
  for (int x = 0; x < count; ++x) SetPixel(*row, x, 0, {x + 1, 0, 0, 255});
  return row;
}

std::vector<int> BlueRow(const TBitmap& bitmap) {
  std::vector<int> values;
  for (int x = 0; x < bitmap.Width(); ++x) values.push_back(PixelAt(bitmap, x, 0)[0]);
  return values;
}

TEST(CanvasAlphaBlend, CutsToTargetClipAndSource) {
  const auto source = NumberedRow(4);
  struct {
    const char* name;
    TPoint origin;
    std::optional<TRect> clip;
    TRect dest;
    TPoint sourceOrigin;
    std::vector<int> expected;
  } cases[] = {
      {"negative left starts inside the source",
       {0, 0},
       std::nullopt,
       Rect(-2, 0, 2, 1),
       {0, 0},
       {3, 4, 0, 0, 0, 0}},
      {"destination wider than the source",
       {0, 0},
       std::nullopt,
       Rect(1, 0, 10, 1),
       {1, 0},
       {0, 2, 3, 4, 0, 0}},
      {"destination past the target's edge",
       {0, 0},
       std::nullopt,
       Rect(4, 0, 8, 1),
       {0, 0},
       {0, 0, 0, 0, 1, 2}},
      {"negative source origin moves the destination",
       {0, 0},
       std::nullopt,
       Rect(0, 0, 3, 1),
       {-1, 0},
       {0, 1, 2, 0, 0, 0}},
      {"viewport origin and clip",
       {1, 0},
       Rect(2, 0, 4, 1),
       Rect(0, 0, 4, 1),
       {0, 0},
       {0, 0, 2, 3, 0, 0}},
      {"clip left of the destination",
       {0, 0},
       Rect(3, 0, 6, 1),
       Rect(1, 0, 5, 1),
       {0, 0},
       {0, 0, 0, 3, 4, 0}},
  };
  // Viewport case traced: destination 0..4 moves by the origin to pixels 1..5, and the clip 2..4
  // applies without moving, so pixels 2 and 3 get source values 2 and 3; the expected rows show
  // that the clip rectangle is not shifted by the origin.
  for (const auto& c : cases) {
    TBitmap target(6, 1, pf32bit);
    target.Canvas().SetViewportOrigin(c.origin);
    target.Canvas().SetClipRect(c.clip);
    target.Canvas().AlphaBlend(c.dest, *source, c.sourceOrigin, TBlendFunction{});
    EXPECT_EQ(BlueRow(target), c.expected) << c.name;
  }
}

// A picture with long transparent, opaque and partly covered stretches, and short ones between.
std::unique_ptr<TBitmap> StripedPicture() {
  auto picture = std::make_unique<TBitmap>(96, 3, pf32bit);
  for (int y = 0; y < picture->Height(); ++y) {
    for (int x = 0; x < picture->Width(); ++x) {
      // Stretches are 20 pixels long and start 7 pixels later on each row: 0 is transparent black,
      // 1 is opaque, 2 is partly covered with alpha 40 + x, and 3 makes every third pixel fully
      // transparent and the others opaque.
      const int stretch = (x + 7 * y) / 20 % 4;
      if (stretch == 0) continue;  // transparent black
      const int alpha = stretch == 1 ? 255 : stretch == 2 ? 40 + x : x % 3 == 0 ? 0 : 255;
      // Colour never exceeds alpha, except that transparent pixels keep a small colour, x % 5, so
      // the case of adding colour without covering appears as well.
      const int colour = alpha == 0 ? x % 5 : alpha * (x % 7) / 7;
      SetPixel(*picture, x, y, {colour, colour / 2, colour / 3, alpha});
    }
  }
  return picture;
}

int BlendByRule(int src, int dst, int sa) {
  // The table's rule with k fixed at 255, as the default blend function uses it.
  return std::min(255, (src * 255 * 255 + dst * (65025 - sa * 255) + 32512) / 65025);
}

// Every pair of source alpha and target byte, four pixels to a group as wide blends take them.
TEST(CanvasAlphaBlend, EveryAlphaOverEveryTargetByteFollowsTheRule) {
  TBitmap source(256, 256, pf32bit);
  TBitmap target(256, 256, pf32bit);
  for (int sa = 0; sa < 256; ++sa) {
    for (int dst = 0; dst < 256; ++dst) {
      // Row sa, column dst; every colour byte is at most sa, and the third byte runs over the
      // whole range 0..sa across the row.
      SetPixel(source, dst, sa, {sa / 2, sa, (sa + dst) % (sa + 1), sa});
      SetPixel(target, dst, sa, {dst, 255 - dst, dst, dst});
    }
  }
  target.Canvas().AlphaBlend(Rect(0, 0, 256, 256), source, {0, 0}, TBlendFunction{});
  for (int sa = 0; sa < 256; ++sa) {
    for (int dst = 0; dst < 256; ++dst) {
      const Bytes src{sa / 2, sa, (sa + dst) % (sa + 1), sa};
      const Bytes before{dst, 255 - dst, dst, dst};
      Bytes expected;
      for (int channel = 0; channel < 4; ++channel)
        expected[channel] = BlendByRule(src[channel], before[channel], sa);
      // ASSERT stops at the first mismatch instead of reporting thousands of them.
      ASSERT_EQ(PixelAt(target, dst, sa), expected) << "alpha " << sa << ", target " << dst;
    }
  }
}

// A picture that stays the same is walked by a description of its stretches from the second
// blend on; every blend, and every blend after the picture changes, must follow the rule.
TEST(CanvasAlphaBlend, RepeatedBlendsOfAnUnchangedPictureFollowTheRule) {
  const auto picture = StripedPicture();
  const TPoint sourceOrigin{5, 0};
  const TRect dest = Rect(3, 0, 83, 3);
  auto checkBlend = [&](const char* when) {
    TBitmap target(90, 3, pf32bit);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 90; ++x) SetPixel(target, x, y, {x * 2, 255 - x, 100, (x * 3 + y) % 256});
    TBitmap before;
    // before keeps the unblended pixels, because the target's own drawing gives it a separate
    // copy.
    before.Assign(target);
    target.Canvas().AlphaBlend(dest, *picture, sourceOrigin, TBlendFunction{});
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 90; ++x) {
        Bytes expected = PixelAt(before, x, y);
        if (x >= dest.Left && x < dest.Right) {
          // The source column is offset by the destination's left edge and the source origin:
          // target x = 3 reads picture column 5.
          const Bytes src = PixelAt(*picture, x - dest.Left + sourceOrigin.X, y);
          for (int channel = 0; channel < 3; ++channel)
            expected[channel] = BlendByRule(src[channel], expected[channel], src[3]);
          // Alpha blends with itself, serving as both the source byte and the covering amount.
          expected[3] = BlendByRule(src[3], expected[3], src[3]);
        }
        ASSERT_EQ(PixelAt(target, x, y), expected) << when << " at " << x << "," << y;
      }
    }
  };
  checkBlend("first blend");
  checkBlend("second blend");
  checkBlend("third blend");
  // Written through ScanLine without Modified(): the change must still show.
  std::uint8_t* pixel = picture->ScanLine(1) + 50 * 4;
  pixel[0] = 9, pixel[1] = 8, pixel[2] = 7, pixel[3] = 200;
  pixel = picture->ScanLine(2);  // a transparent stretch becomes opaque
  // On row 2 the first six pixels are stretch 0 and the next six stretch 1, so only the first six
  // turn from transparent into opaque black.
  for (int x = 0; x < 12; ++x) pixel[x * 4 + 3] = 255;
  checkBlend("after a change");
  checkBlend("after a change, again");
}

TEST(CanvasCopy, DrawCopiesEveryByteAndConvertsFormats) {
  TBitmap source32(2, 1, pf32bit);
  SetPixel(source32, 0, 0, {1, 2, 3, 0});  // a transparent pixel still replaces the target's
  SetPixel(source32, 1, 0, {4, 5, 6, 7});
  TBitmap target32(3, 1, pf32bit);
  FillBytes(target32, {9, 9, 9, 9});
  target32.Canvas().Draw(1, 0, source32);
  EXPECT_EQ(PixelAt(target32, 0, 0), (Bytes{9, 9, 9, 9}));
  // Draw does not blend: the transparent pixel's bytes replace the target's 9s.
  EXPECT_EQ(PixelAt(target32, 1, 0), (Bytes{1, 2, 3, 0}));
  EXPECT_EQ(PixelAt(target32, 2, 0), (Bytes{4, 5, 6, 7}));

  TBitmap target24(2, 1, pf24bit);
  target24.Canvas().Draw(0, 0, source32);
  EXPECT_EQ(PixelAt(target24, 1, 0), (Bytes{4, 5, 6, -1}));

  TBitmap source24(1, 1, pf24bit);
  SetPixel(source24, 0, 0, {7, 8, 9, 0});
  TBitmap device(1, 1, pfDevice);
  FillBytes(device, {1, 1, 1, 200});
  device.Canvas().Draw(0, 0, source24);  // 24 to 32 bits gives alpha 0
  EXPECT_EQ(PixelAt(device, 0, 0), (Bytes{7, 8, 9, 0}));
}

TEST(CanvasCopy, DrawHonoursOriginAndClip) {
  const auto source = NumberedRow(4);
  TBitmap target(6, 1, pf32bit);
  target.Canvas().SetViewportOrigin({2, 0});
  target.Canvas().SetClipRect(Rect(0, 0, 4, 1));
  target.Canvas().Draw(-1, 0, *source);
  // Draw at -1 lands on pixels 1 to 4 after the origin of 2, and the clip 0..4 in those same
  // pixels leaves 1 to 3, which show source values 1, 2 and 3.
  EXPECT_EQ(BlueRow(target), (std::vector<int>{0, 1, 2, 3, 0, 0}));
}

TEST(CanvasCopy, StretchDrawRepeatsNearestPixels) {
  const auto source = NumberedRow(2);
  TBitmap target(5, 2, pf32bit);
  target.Canvas().StretchDraw(Rect(1, 0, 5, 2), *source);
  // Each of the two source pixels covers two target pixels, on both rows.
  EXPECT_EQ(BlueRow(target), (std::vector<int>{0, 1, 1, 2, 2}));
  EXPECT_EQ(PixelAt(target, 4, 1), (Bytes{2, 0, 0, 255}));

  TBitmap shrunk(2, 1, pf32bit);
  shrunk.Canvas().StretchDraw(Rect(0, 0, 2, 1), *NumberedRow(4));
  EXPECT_EQ(BlueRow(shrunk), (std::vector<int>{2, 4}));  // sampled at pixel centres
}

TEST(CanvasCopy, CopyRectReadsTheSourceInItsOwnCoordinates) {
  const auto source = NumberedRow(4);
  source->Canvas().SetViewportOrigin({1, 0});
  source->Canvas().SetClipRect(Rect(0, 0, 1, 1));  // a source's clip does not limit reading
  TBitmap target(4, 1, pf32bit);
  target.Canvas().CopyRect(Rect(0, 0, 2, 1), source->Canvas(), Rect(1, 0, 3, 1));
  // Source rect 1..3, shifted by the source's own origin of 1, reads pixels 2 and 3 with values 3
  // and 4, even though the source's clip would allow only one pixel.
  EXPECT_EQ(BlueRow(target), (std::vector<int>{3, 4, 0, 0}));
}

TEST(CanvasCopy, OverlappingCopyWithinOneBitmap) {
  const auto bitmap = NumberedRow(5);
  bitmap->Canvas().CopyRect(Rect(1, 0, 5, 1), bitmap->Canvas(), Rect(0, 0, 4, 1));
  // The copy behaves as if the source were read before any write; copying left to right in place
  // would give 1, 1, 1, 1, 1.
  EXPECT_EQ(BlueRow(*bitmap), (std::vector<int>{1, 1, 2, 3, 4}));
}

}  // namespace
