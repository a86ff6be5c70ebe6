// Exact pixel arithmetic of premultiplication, clipping and the two blends.
#include <gtest/gtest.h>

#include "PixelSupport.h"
#include "gui/graphics/Compositing.h"

namespace gs {
namespace {

using test::Pixel;
using test::PixelAt;
using test::SetPixel;

TEST(Compositing, PremultiplyScalesColourByAlphaAndKeepsAlpha) {
  TBitmap bitmap(3, 1, pf32bit);
  SetPixel(bitmap, 0, 0, {200, 100, 50, 128});
  SetPixel(bitmap, 1, 0, {200, 100, 50, 255});
  SetPixel(bitmap, 2, 0, {200, 100, 50, 0});
  Premultiply(bitmap);
  EXPECT_EQ(PixelAt(bitmap, 0, 0), (Pixel{100, 50, 25, 128}));
  EXPECT_EQ(PixelAt(bitmap, 1, 0), (Pixel{200, 100, 50, 255}));
  EXPECT_EQ(PixelAt(bitmap, 2, 0), (Pixel{0, 0, 0, 0}));

  TBitmap opaque(1, 1, pf24bit);
  SetPixel(opaque, 0, 0, {200, 100, 50, 0});
  Premultiply(opaque);
  EXPECT_EQ(PixelAt(opaque, 0, 0), (Pixel{200, 100, 50, 0})) << "only 32-bit bitmaps are touched";
}

// ClipBlit returns the clipped destination rectangle and the source point it starts at. With Left
// -3, the 3 cut columns move the source origin to x 3. With origin x 1 on a 4-wide source, only 3
// columns remain. With origin x -2, the destination left moves from 1 to 3. With a 3 x 4 source at
// (5, 5), the rectangle ends at (8, 9).
TEST(Compositing, ClipBlitCutsToTargetAndSource) {
  struct Case {
    const char* what;
    TRect dest;
    TPoint origin;
    int sourceWidth, sourceHeight;
    BlitArea expected;
  };
  // Target is 10 x 10 in every case.
  const Case cases[] = {
      {"inside", Rect(2, 3, 6, 7), {0, 0}, 4, 4, {Rect(2, 3, 6, 7), {0, 0}}},
      {"negative Left moves the source",
       Rect(-3, 0, 5, 4),
       {0, 0},
       8,
       4,
       {Rect(0, 0, 5, 4), {3, 0}}},
      {"negative Top moves the source",
       Rect(0, -2, 4, 4),
       {1, 0},
       4,
       8,
       {Rect(0, 0, 3, 4), {1, 2}}},
      {"negative origin moves the destination",
       Rect(1, 1, 5, 5),
       {-2, 0},
       4,
       4,
       {Rect(3, 1, 5, 5), {0, 0}}},
      {"cut to target and source", Rect(5, 5, 20, 20), {0, 0}, 3, 4, {Rect(5, 5, 8, 9), {0, 0}}},
      {"cut to the target's edge",
       Rect(8, 8, 20, 20),
       {0, 0},
       30,
       30,
       {Rect(8, 8, 10, 10), {0, 0}}},
  };
  const TBitmap target(10, 10, pf32bit);
  for (const Case& c : cases) {
    const TBitmap source(c.sourceWidth, c.sourceHeight, pf32bit);
    EXPECT_EQ(ClipBlit(c.dest, target, source, c.origin), c.expected) << c.what;
  }
  const TBitmap small(4, 4, pf32bit);
  // Origin x 5 lies past the 4-wide source, so nothing is left to copy.
  EXPECT_TRUE(ClipBlit(Rect(0, 0, 4, 4), target, small, {5, 0}).IsEmpty())
      << "origin beyond the source";
}

// With Left -2, blending starts at source x 2. Target x 0 and x 1 get blue 12 and 13, and target x
// 2 stays untouched.
TEST(Compositing, AlphaBlendOntoWithNegativeLeftStartsInsideTheSource) {
  TBitmap source(4, 1, pf32bit);
  for (int x = 0; x < 4; ++x)
    SetPixel(source, x, 0, {0, 0, static_cast<std::uint8_t>(10 + x), 255});
  TBitmap target(4, 1, pf32bit);
  AlphaBlendOnto(target, Rect(-2, 0, 2, 1), source, {0, 0}, 255);
  EXPECT_EQ(PixelAt(target, 0, 0), (Pixel{0, 0, 12, 255}));
  EXPECT_EQ(PixelAt(target, 1, 0), (Pixel{0, 0, 13, 255}));
  EXPECT_EQ(PixelAt(target, 2, 0), (Pixel{0, 0, 0, 0}));
}

// Source-over on premultiplied colour: 200·127/255 ≈ 99.6 added to 100, 50 and 25 gives the
// expected 200, 150 and 125 once rounded. Alpha ends at 255.
TEST(Compositing, AlphaBlendOntoIsPremultipliedSourceOver) {
  TBitmap source(1, 1, pf32bit);
  SetPixel(source, 0, 0, {100, 50, 25, 128});
  TBitmap target(1, 1, pf32bit);
  SetPixel(target, 0, 0, {200, 200, 200, 255});
  AlphaBlendOnto(target, Rect(0, 0, 1, 1), source, {0, 0}, 255);
  EXPECT_EQ(PixelAt(target, 0, 0), (Pixel{200, 150, 125, 255}));
}

// BlendOnto24 leaves the target as a 24-bit bitmap, whose alpha reads back 0. With weight 128/255,
// red is 10 + 190·128/255 ≈ 105.4, giving 105. Blue is 30 − 30·128/255 ≈ 14.94, giving 14 rather
// than 15, which shows the truncation.
TEST(Compositing, BlendOnto24TakesStraightAlphaAndTruncates) {
  struct Case {
    Pixel source;
    std::uint8_t alpha;
    Pixel expected;
  };
  const Pixel before{10, 20, 30, 0};
  const Case cases[] = {
      {{200, 100, 50, 255}, 255, {200, 100, 50, 0}},  // opaque source is copied exactly
      {{200, 100, 50, 0}, 255, before},               // transparent source leaves the target
      {{200, 100, 0, 128}, 255, {105, 60, 14, 0}},    // a = 128/255
      {{200, 100, 0, 255}, 128, {105, 60, 14, 0}},    // constant alpha works the same way
      {{200, 100, 50, 255}, 0, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "source " << c.source << ", alpha " << int(c.alpha));
    TBitmap source(1, 1, pf32bit);
    SetPixel(source, 0, 0, c.source);
    TBitmap target(1, 1, pf32bit);
    SetPixel(target, 0, 0, before);
    BlendOnto24(target, Rect(0, 0, 1, 1), source, {0, 0}, c.alpha);
    EXPECT_EQ(target.PixelFormat(), pf24bit);
    EXPECT_EQ(PixelAt(target, 0, 0), c.expected);
  }
}

// Each blend must stop on a 24-bit source, with the failed condition in the message. For
// BlendOnto24 the message also names its source file.
TEST(CompositingDeathTest, BlendsRejectSourcesWithoutAlpha) {
  TBitmap target(2, 2, pf32bit);
  TBitmap source(2, 2, pf24bit);
  EXPECT_DEATH(BlendOnto24(target, Rect(0, 0, 2, 2), source, {0, 0}, 255),
               "src.PixelFormat\\(\\) == pf32bit.*src/gui/graphics/Compositing, line");
  EXPECT_DEATH(AlphaBlendOnto(target, Rect(0, 0, 2, 2), source, {0, 0}, 255),
               "layer.PixelFormat\\(\\) == pf32bit");
}

// The viewport origin (1, 1) shifts every canvas operation. Reading from (0, 0) starts at bitmap
// (1, 1), CopyToCanvas at (0, 0) writes bitmap (1, 1) with its alpha, and a blend at (1, 1) lands
// on (2, 2).
TEST(Compositing, CanvasCopiesAndBlendsHonourTheViewportOrigin) {
  TBitmap canvasBitmap(4, 4, pf32bit);
  test::Fill(canvasBitmap, {9, 9, 9, 255});
  TCanvas& canvas = canvasBitmap.Canvas();
  canvas.SetViewportOrigin({1, 1});

  TBitmap copy;
  CopyFromCanvas(canvas, copy, Rect(0, 0, 2, 2));
  EXPECT_EQ(copy.Width(), 2);
  EXPECT_EQ(PixelAt(copy, 1, 1), (Pixel{9, 9, 9, 255}));

  TBitmap patch(1, 1, pf32bit);
  SetPixel(patch, 0, 0, {1, 2, 3, 4});
  CopyToCanvas(canvas, Rect(0, 0, 1, 1), patch, {0, 0});
  EXPECT_EQ(PixelAt(canvasBitmap, 1, 1), (Pixel{1, 2, 3, 4})) << "opaque copy, alpha included";

  TBitmap red(1, 1, pf32bit);
  SetPixel(red, 0, 0, {0, 0, 255, 255});
  BlendOntoCanvas(canvas, Rect(1, 1, 2, 2), red, {0, 0}, 255);
  EXPECT_EQ(PixelAt(canvasBitmap, 2, 2), (Pixel{0, 0, 255, 255}));

  TBitmap onto24(2, 2, pf24bit);
  onto24.Canvas().SetViewportOrigin({1, 0});
  BlendOntoCanvas(onto24.Canvas(), Rect(0, 0, 1, 1), red, {0, 0}, 255);
  // On a 24-bit canvas with origin (1, 0), the blend still reaches bitmap (1, 0), and alpha reads
  // back 0.
  EXPECT_EQ(PixelAt(onto24, 1, 0), (Pixel{0, 0, 255, 0})) << "through a 32-bit copy of the area";
}

}  // namespace
}  // namespace gs
