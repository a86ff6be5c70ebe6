// The fan curve chart as the user meets it: the points the scene hands in, dragging through the
// pointer events, the markers' and tips' placement, the running point, and what a paint draws.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "FanChartSetup.h"
#include "PixelSupport.h"
#include "gui/graphics/Compositing.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "platform/Png.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WdgTip.h"
#include "scenes/fancontrol/WdgTipNew.h"

namespace {

using fan_chart_test::Pixel;
using fan_chart_test::PixelAt;

const std::vector<CurvePoint> kCurve{{30, 80}, {50, 150}, {70, 220}};
const TShiftState kLeftHeld{ssLeft};

TPoint CentreOf(const gs::GsWidget& widget) {
  return TPoint{widget.Left() + widget.Width() / 2, widget.Top() + widget.Height() / 2};
}

TPoint PixelOf(CurvePoint p) { return curve::ValueToPixel(p.Temperature, p.Duty); }

class WdgCoordinateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.OnChange = [this](gs::GsWidget* sender) {
      EXPECT_EQ(sender, &chart);
      ++changes;
    };
  }

  void Show(int mode, const std::vector<CurvePoint>& points) {
    chart.SetMode(mode);
    chart.SetPoints(points);
  }
  // The chart is the root here, so its parent's coordinates are its own.
  void MoveTo(TPoint p, TShiftState shift = {}) { chart.MouseMove(shift, p.X, p.Y); }
  // Hovers marker `index`, presses it, drags to `to` and releases there.
  void Drag(int index, TPoint to) {
    const TPoint from = CentreOf(chart.PointMarker(index));
    MoveTo(from);
    chart.MouseDown(mbLeft, kLeftHeld, from.X, from.Y);
    MoveTo(to, kLeftHeld);
    chart.MouseUp(mbLeft, {}, to.X, to.Y);
  }
  TBitmap& Paint() {
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(chart.Width(), chart.Height());
    gs::ClearBitmap(frame);
    chart.PaintTree(frame);
    return frame;
  }

  WdgCoordinate chart;
  TBitmap frame;
  int changes = 0;
};

TEST_F(WdgCoordinateTest, TakesTheGridPictureSizeAndStartsLocked) {
  EXPECT_EQ(chart.Width(), 310);
  EXPECT_EQ(chart.Height(), 285);
  EXPECT_EQ(chart.Mode(), kChartLocked);
  EXPECT_EQ(chart.MinimalDuty(), 26);
  for (int i = 0; i < WdgCoordinate::kMarkerCount; ++i)
    EXPECT_FALSE(chart.PointMarker(i).Visible());
  EXPECT_FALSE(chart.CurrentMarker().Visible());
  EXPECT_FALSE(chart.CurrentTip().Visible());
  EXPECT_FALSE(chart.PointTip().Visible());
}

TEST_F(WdgCoordinateTest, FourPointsShowTheLastThreeCentredOnTheirPixels) {
  Show(kChartUser, {{0, 0}, {30, 80}, {50, 150}, {70, 220}});
  ASSERT_EQ(chart.Points(), kCurve);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(chart.PointMarker(i).Visible());
    EXPECT_EQ(CentreOf(chart.PointMarker(i)), PixelOf(kCurve[static_cast<std::size_t>(i)])) << i;
  }
}

TEST_F(WdgCoordinateTest, PointsAreClampedForTheMode) {
  chart.SetMinimalDuty(40);
  Show(kChartUser, {{20, 10}, {80, 150}, {90, 300}});
  EXPECT_EQ(chart.Points(), (std::vector<CurvePoint>{{20, 40}, {75, 150}, {75, 255}}));
  // Outside the user profile the minimal duty does not apply; profile 0 shows no markers and
  // puts every point at full duty and 75 degrees.
  chart.SetMode(kChartPreset);
  chart.SetPoints({{20, 10}, {80, 150}, {90, 300}});
  EXPECT_EQ(chart.Points(), (std::vector<CurvePoint>{{20, 10}, {75, 150}, {75, 255}}));
  chart.SetMode(kChartLocked);
  chart.SetPoints(kCurve);
  EXPECT_EQ(chart.Points(), (std::vector<CurvePoint>(3, CurvePoint{75, 255})));
}

TEST_F(WdgCoordinateTest, FewerPointsThanMarkersHideTheSpareMarkers) {
  Show(kChartUser, {{40, 102}, {70, 255}});
  EXPECT_TRUE(chart.PointMarker(1).Visible());
  EXPECT_FALSE(chart.PointMarker(2).Visible());
  Drag(1, PixelOf({30, 50}));  // dragging the last point still keeps the order
  EXPECT_EQ(chart.Points()[1], (CurvePoint{40, 102}));
  Paint();  // the convex rule and the region need three points; neither may read past two
}

TEST_F(WdgCoordinateTest, DraggingPastANeighbourStopsAtIt) {
  Show(kChartUser, kCurve);
  const TPoint drop = PixelOf({90, 255});
  Drag(1, drop);
  EXPECT_EQ(chart.Points()[1], kCurve[2]);
  EXPECT_EQ(CentreOf(chart.PointMarker(1)), PixelOf(kCurve[2]));
  EXPECT_GE(changes, 1);
  // The point tip hangs up-left of the pointer.
  EXPECT_TRUE(chart.PointTip().Visible());
  EXPECT_EQ(chart.PointTip().Left(), drop.X - chart.PointTip().Width());
  EXPECT_EQ(chart.PointTip().Top(), std::max(0, drop.Y - chart.PointTip().Height()));
  EXPECT_EQ(chart.PointsForSaving(), chart.Points());
}

TEST_F(WdgCoordinateTest, DragClampsTo75DegreesAndTheMinimalDuty) {
  chart.SetMinimalDuty(60);
  Show(kChartUser, kCurve);
  Drag(2, PixelOf({95, 240}));
  EXPECT_EQ(chart.Points()[2], (CurvePoint{75, 240}));
  Drag(0, TPoint{20, 280});  // below and left of the axes
  EXPECT_EQ(chart.Points()[0], (CurvePoint{0, 60}));
}

TEST_F(WdgCoordinateTest, FullDutyModePinsPointOneAndSavesItTwice) {
  Show(kChartUserFullDuty, {{30, 80}, {50, 150}, {60, 200}});
  EXPECT_TRUE(chart.PointMarker(0).Visible());
  EXPECT_TRUE(chart.PointMarker(1).Visible());
  EXPECT_FALSE(chart.PointMarker(2).Visible());
  EXPECT_EQ(chart.Points()[2], (CurvePoint{75, 255}));

  Drag(1, PixelOf({45, 120}));
  EXPECT_EQ(chart.Points()[1], (CurvePoint{45, 255}));
  EXPECT_EQ(chart.PointsForSaving(), (std::vector<CurvePoint>{{30, 80}, {45, 255}, {45, 255}}));
}

TEST_F(WdgCoordinateTest, ConvexRulePutsTheMiddlePointOnTheChord) {
  chart.SetConvex(true);
  Show(kChartUser, kCurve);
  Drag(1, PixelOf({40, 204}));  // 80 percent
  // (204 - 80) / 3.5 + 30 = 65.4: the chord from (30, 80) to (70, 220) at duty 204.
  EXPECT_EQ(chart.Points()[1], (CurvePoint{65, 204}));
  EXPECT_EQ(CentreOf(chart.PointMarker(1)), PixelOf({65, 204}));
}

TEST_F(WdgCoordinateTest, FixedProfilesShowTipsButDoNotDrag) {
  Show(kChartPreset, kCurve);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(chart.PointMarker(i).CheckState(), gs::csGrayed);
  Drag(2, PixelOf({40, 100}));
  EXPECT_EQ(chart.Points(), kCurve);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(chart.Current(), 2);
  EXPECT_TRUE(chart.PointTip().Visible());
  // Clicking a grey marker must not toggle its look.
  EXPECT_EQ(chart.PointMarker(2).CheckState(), gs::csGrayed);
  Paint();
  EXPECT_EQ(chart.PointTip().Temperature(), 70);
  EXPECT_EQ(chart.PointTip().Percent(), 86);  // 220 * 100 / 255
}

TEST_F(WdgCoordinateTest, HoverHighlightsTheMarkerAndTheBackgroundHidesTheTip) {
  Show(kChartUser, kCurve);
  MoveTo(CentreOf(chart.PointMarker(1)));
  EXPECT_TRUE(chart.Active());
  Paint();
  EXPECT_EQ(chart.PointMarker(1).CheckState(), gs::csChecked);
  EXPECT_EQ(chart.PointMarker(0).CheckState(), gs::csUnchecked);

  MoveTo(TPoint{150, 60});  // bare grid
  EXPECT_FALSE(chart.Active());
  EXPECT_FALSE(chart.PointTip().Visible());

  MoveTo(CentreOf(chart.PointMarker(1)));
  chart.LeaveTree();  // straight off the chart from a marker
  EXPECT_FALSE(chart.Active());
  EXPECT_FALSE(chart.PointTip().Visible());
  Paint();
  EXPECT_EQ(chart.PointMarker(1).CheckState(), gs::csUnchecked);
}

TEST_F(WdgCoordinateTest, RunningPointShowsMarkerAndTipTouchingIt) {
  Show(kChartUser, kCurve);
  chart.ShowCurrent(40, 61);
  ASSERT_TRUE(chart.CurrentMarker().Visible());
  ASSERT_TRUE(chart.CurrentTip().Visible());
  EXPECT_EQ(CentreOf(chart.CurrentMarker()), PixelOf({40, 61}));
  EXPECT_EQ(chart.CurrentTip().Temperature(), 40);
  EXPECT_EQ(chart.CurrentTip().Percent(), 23);  // 61 * 100 / 255 = 23.9
  Paint();
  const WdgTip& tip = chart.CurrentTip();
  const gs::WdgButton& marker = chart.CurrentMarker();
  EXPECT_EQ(tip.Left(),
            static_cast<int>(marker.Left() - (tip.PointerOffset() + WdgTip::PointerWidth())));
  EXPECT_EQ(tip.Top() + tip.FrameHeight() + WdgTip::PointerHeight() - 1, marker.Top());

  // Near the top-left corner the tip stays inside the chart.
  chart.ShowCurrent(0, 255);
  Paint();
  EXPECT_EQ(chart.CurrentTip().Left(), 0);
  EXPECT_EQ(chart.CurrentTip().Top(), 0);
}

// What the user sees: the grid, the curve through the markers up to full scale, and, while a
// point is under the pointer, its move region shaded at 20 %. The frame is also written as
// fan-chart-user.png beside the test program for a look.
TEST_F(WdgCoordinateTest, PaintsCurveAndMoveRegion) {
  const Pixel curve{0xFF, 0xAC, 0x28, 0xFF};
  Show(kChartUser, kCurve);
  chart.ShowCurrent(40, 61);
  Paint();
  const TBitmap& grid = chart.GridPicture();
  EXPECT_EQ(PixelAt(frame, 250, 33), curve) << "the full-scale line";
  EXPECT_EQ(PixelAt(frame, 50, PixelOf(kCurve[0]).Y), curve) << "the lead-in at point 0's duty";
  EXPECT_EQ(PixelAt(frame, 50, 252), PixelAt(grid, 50, 252)) << "no stop segment";
  chart.SetStopSegment(true);
  Paint();
  EXPECT_EQ(PixelAt(frame, 50, 253), curve) << "the stop segment along the zero-duty line";

  MoveTo(CentreOf(chart.PointMarker(1)));
  Paint();
  EXPECT_TRUE(platform::SavePng(std::filesystem::current_path() / "fan-chart-user.png", frame));
  // Inside point 1's region, clear of curve and crosshair: 20 % of #55C9FF over the grid.
  const TPoint inside = PixelOf({60, 120});
  const Pixel under = PixelAt(grid, inside.X, inside.Y);
  auto mix = [](int region, int grid) {
    return (region * 51 * 255 + grid * (65025 - 255 * 51) + 32512) / 65025;
  };
  const Pixel shaded{
      static_cast<std::uint8_t>(mix(0xFF, under.b)), static_cast<std::uint8_t>(mix(0xC9, under.g)),
      static_cast<std::uint8_t>(mix(0x55, under.r)), static_cast<std::uint8_t>(mix(0xFF, under.a))};
  EXPECT_EQ(PixelAt(frame, inside.X, inside.Y), shaded);
  const TPoint outside = PixelOf({10, 120});
  EXPECT_EQ(PixelAt(frame, outside.X, outside.Y), PixelAt(grid, outside.X, outside.Y));
  // The dotted crosshair runs from the marker down to the temperature axis.
  const TPoint centre = CentreOf(chart.PointMarker(1));
  EXPECT_EQ(PixelAt(frame, centre.X, 250 - (250 - centre.Y) % 2), (Pixel{0xE5, 0xD8, 0x2E, 0xFF}));

  // Point 0's region ends at point 1's temperature: the shading there is gone.
  MoveTo(CentreOf(chart.PointMarker(0)));
  Paint();
  EXPECT_EQ(PixelAt(frame, inside.X, inside.Y), under);
  const TPoint insideFirst = PixelOf({45, 40});  // clear of tips, markers and curve
  EXPECT_NE(PixelAt(frame, insideFirst.X, insideFirst.Y),
            PixelAt(grid, insideFirst.X, insideFirst.Y));
}

// The whole look against a reference picture (tests/scenes_fan_chart/data/reference). After an
// intended change of the look refresh it with KELVANE_UPDATE_REFERENCES=1 and check the picture.
TEST_F(WdgCoordinateTest, LooksLikeItsReference) {
  chart.SetConvex(true);
  chart.SetStopSegment(true);
  Show(kChartUser, {{35, 60}, {55, 130}, {70, 235}});
  chart.ShowCurrent(45, 95);
  MoveTo(CentreOf(chart.PointMarker(2)));
  const std::string mismatch = gs::test::CompareWithReference(Paint(), "fan-chart-user-convex", 8);
  EXPECT_TRUE(mismatch.empty()) << mismatch;
}

}  // namespace
