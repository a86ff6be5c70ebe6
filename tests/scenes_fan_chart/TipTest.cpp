// The two chart tips: sizes, the running point tip's composed frame, and what a paint shows.
#include <gtest/gtest.h>

#include "FanChartSetup.h"
#include "gui/graphics/Compositing.h"
#include "gui/graphics/Image.h"
#include "scenes/fancontrol/TipPictures.h"
#include "scenes/fancontrol/WdgTip.h"
#include "scenes/fancontrol/WdgTipNew.h"

namespace {

using fan_chart_test::PixelAt;
using fan_chart_test::SamePixels;

// The frame leaves out the pointer piece beneath it, so its height is the widget height minus the
// pointer's; pieces 0 and 8 sit unscaled in opposite corners.
TEST(TipTest, RunningPointTipComposesItsFrameFromNinePieces) {
  WdgTip tip;
  EXPECT_EQ(tip.Width(), 50);
  EXPECT_EQ(tip.Height(), 48);
  EXPECT_TRUE(tip.IgnoreMouse);
  TBitmap target(50, 48);
  tip.PaintTree(target);

  const TipPictures& pieces = SharedTipPictures();
  const TBitmap& frame = tip.Frame();
  ASSERT_EQ(frame.Width(), 50);
  ASSERT_EQ(frame.Height(), 48 - pieces.pointer.Height());
  const TBitmap& leftTop = pieces.frame[0];
  const TBitmap& rightBottom = pieces.frame[8];
  EXPECT_TRUE(SamePixels(leftTop, frame, 0, 0)) << "corners keep their size";
  EXPECT_TRUE(SamePixels(rightBottom, frame, 50 - rightBottom.Width(),
                         frame.Height() - rightBottom.Height()));
  // Piece 4 fills the middle and piece 1 the top edge, so inner frame pixels repeat a pixel from
  // inside those pieces.
  EXPECT_EQ(PixelAt(frame, 25, 20), PixelAt(pieces.frame[4], 1, 1)) << "the middle is stretched";
  EXPECT_EQ(PixelAt(frame, 25, 0), PixelAt(pieces.frame[1], 1, 0)) << "the top edge is stretched";

  // A resize recomposes the frame at the next paint.
  tip.SetBounds(0, 0, 80, 60);
  TBitmap larger(80, 60);
  // The frame is rebuilt only when painting, which is why the new size is checked after PaintTree.
  tip.PaintTree(larger);
  EXPECT_EQ(tip.Frame().Width(), 80);
  EXPECT_EQ(tip.Frame().Height(), 60 - pieces.pointer.Height());
}

TEST(TipTest, RunningPointTipIsNeverLowerThanItsPieces) {
  WdgTip tip;
  // A height of 5 is raised to the three left-column pieces plus the pointer.
  tip.SetHeight(5);
  const TipPictures& pieces = SharedTipPictures();
  EXPECT_EQ(tip.Height(), pieces.frame[0].Height() + pieces.frame[3].Height() +
                              pieces.frame[6].Height() + pieces.pointer.Height());
}

TEST(TipTest, PointTipTakesItsPictureAndDrawsTheValues) {
  WdgTipNew tip;
  const TipPictures& pictures = SharedTipPictures();
  EXPECT_EQ(tip.Width(), pictures.pointBack.Width());
  EXPECT_EQ(tip.Height(), pictures.pointBack.Height());
  EXPECT_FALSE(tip.Visible());
  EXPECT_TRUE(tip.IgnoreMouse);

  // The value rows differ between two values and match for the same ones.
  tip.SetVisible(true);
  // Each paint starts from a cleared 32-bit bitmap so pixels of the previous values cannot survive
  // into the next paint.
  auto paint = [&](int temperature, int percent, TBitmap& into) {
    into.SetPixelFormat(pf32bit);
    into.SetSize(tip.Width(), tip.Height());
    gs::ClearBitmap(into);
    tip.SetValues(temperature, percent);
    tip.PaintTree(into);
  };
  TBitmap first, again, other;
  paint(45, 60, first);
  paint(45, 60, again);
  paint(45, 70, other);
  EXPECT_TRUE(SamePixels(first, again));
  bool temperatureRowSame = true, percentRowSame = true;
  // Columns 11 to 35 hold the values; rows above 18 count as the temperature row and the rest as
  // the percent row, and only the percent changed between the two paints.
  for (int y = 0; y < tip.Height(); ++y)
    for (int x = 11; x < 36; ++x) {
      const bool same = PixelAt(first, x, y) == PixelAt(other, x, y);
      (y < 18 ? temperatureRowSame : percentRowSame) &= same;
    }
  EXPECT_TRUE(temperatureRowSame);
  EXPECT_FALSE(percentRowSame);
}

}  // namespace
