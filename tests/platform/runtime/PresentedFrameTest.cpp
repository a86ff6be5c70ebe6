// What a back-end is told to send for each new frame: only the rectangle that changed, and
// whether an alpha changed (the window's shape may have moved).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/WindowBackend.h"

namespace platform {
namespace {

// Writes one pixel in B, G, R, A byte order. The frame must be 32-bit, since x is scaled by 4.
void Put(TBitmap& frame, int x, int y, std::uint8_t b, std::uint8_t g, std::uint8_t r,
         std::uint8_t a) {
  std::uint8_t* pixel = frame.ScanLine(y) + x * 4;
  pixel[0] = b;
  pixel[1] = g;
  pixel[2] = r;
  pixel[3] = a;
}

TEST(PresentedFrame, OnlyTheChangedRectangleAndAnAlphaChangeAreReported) {
  // Per-pixel alpha at full constant strength, so the shown bytes equal the frame's and can be
  // compared with memcmp below.
  const FramePresentation perPixel{true, 255};
  struct Case {
    const char* what;
    std::function<void(TBitmap&)> change;
    TRect area;
    bool alphaChanged;
  };
  // Areas are left, top, right, bottom, with right and bottom exclusive. One pixel at 3,2 gives
  // 3,2,4,3, and pixels at 1,1 and 8,5 give their bounding box 1,1,9,6. Only a change to an alpha
  // byte sets alphaChanged; a colour change at the same alpha of 200 does not.
  const std::vector<Case> cases = {
      {"nothing", [](TBitmap&) {}, TRect{}, false},
      {"one colour", [](TBitmap& f) { Put(f, 3, 2, 9, 9, 9, 200); }, TRect{3, 2, 4, 3}, false},
      {"two far apart",
       [](TBitmap& f) {
         Put(f, 1, 1, 1, 1, 1, 200);
         Put(f, 8, 5, 1, 1, 1, 200);
       },
       TRect{1, 1, 9, 6}, false},
      {"an alpha", [](TBitmap& f) { Put(f, 0, 6, 10, 10, 10, 10); }, TRect{0, 6, 1, 7}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TBitmap frame(10, 7, pf32bit);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 10; ++x) Put(frame, x, y, 5, 5, 5, 200);
    // An empty shown bitmap makes the first call report a resize, an alpha change and the whole 10
    // x 7 area.
    TBitmap shown;
    const PresentedChange first = RenderPresentedFrame(frame, perPixel, shown);
    EXPECT_TRUE(first.resized);
    EXPECT_TRUE(first.alphaChanged);
    EXPECT_EQ(first.area, (TRect{0, 0, 10, 7}));

    c.change(frame);
    // The second call compares against what the first call left in shown, so only the pixels that
    // c.change touched count.
    const PresentedChange next = RenderPresentedFrame(frame, perPixel, shown);
    EXPECT_FALSE(next.resized);
    EXPECT_EQ(next.area, c.area);
    EXPECT_EQ(next.alphaChanged, c.alphaChanged);
    // 40 bytes is one row of 10 pixels at 4 bytes each.
    for (int y = 0; y < 7; ++y)
      EXPECT_EQ(std::memcmp(frame.ScanLine(y), static_cast<const TBitmap&>(shown).ScanLine(y), 40),
                0)
          << "row " << y;
  }
}

TEST(PresentedFrame, AConstantAlphaOrAnOpaqueWindowIsComparedAsShown) {
  TBitmap frame(4, 1, pf32bit);
  for (int x = 0; x < 4; ++x) Put(frame, x, 0, 255, 255, 255, 255);
  TBitmap shown;
  RenderPresentedFrame(frame, FramePresentation{true, 128}, shown);
  // A constant alpha of 128 turns an opaque white pixel's shown alpha into 128.
  EXPECT_EQ(static_cast<const TBitmap&>(shown).ScanLine(0)[3], 128);
  // Same frame and same constant again: nothing is reported.
  EXPECT_TRUE(RenderPresentedFrame(frame, FramePresentation{true, 128}, shown).area.IsEmpty());
  // Switching to {false, 255} shows the same frame at full strength. Every shown alpha goes from
  // 128 to 255, so the whole row is reported and alphaChanged is set.
  const PresentedChange opaque = RenderPresentedFrame(frame, FramePresentation{false, 255}, shown);
  EXPECT_EQ(opaque.area, (TRect{0, 0, 4, 1})) << "the same frame shown at full strength";
  EXPECT_TRUE(opaque.alphaChanged);
  EXPECT_EQ(static_cast<const TBitmap&>(shown).ScanLine(0)[3], 255);
}

}  // namespace
}  // namespace platform
