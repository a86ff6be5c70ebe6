// The chart's arithmetic: pixel mapping both ways, the drag rules, and the move regions.
#include <gtest/gtest.h>

#include <vector>

#include "scenes/fancontrol/CurveGeometry.h"

namespace {

using curve::ApplyDragRules;
using curve::DragLimits;
using curve::PixelToValue;
using curve::ValueToPixel;

TEST(CurveGeometryTest, PixelMappingMeetsTheGrid) {
  struct Case {
    TPoint pixel;
    CurvePoint value;
  };
  const Case cases[] = {
      {{46, 253}, {0, 0}},       // the axes' crossing
      {{266, 33}, {100, 255}},   // full scale
      {{400, -50}, {100, 255}},  // beyond full scale: capped
      {{35, 260}, {-4, -4}},     // below the axes: no lower bound, rounded toward zero
      {{68, 231}, {10, 26}},     // a grid crossing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PixelToValue(c.pixel.X, c.pixel.Y), c.value) << c.pixel.X << "," << c.pixel.Y;
  }
  EXPECT_EQ(ValueToPixel(0, 0), (TPoint{46, 253}));
  EXPECT_EQ(ValueToPixel(100, 255), (TPoint{266, 33}));
  // Ten percent lies on the grid line at y 231, not a pixel above it.
  EXPECT_EQ(ValueToPixel(10, 26), (TPoint{68, 231}));
}

TEST(CurveGeometryTest, EveryValueComesBackFromItsPixel) {
  for (int temperature = 0; temperature <= 100; ++temperature) {
    for (int duty = 0; duty <= 255; ++duty) {
      const TPoint pixel = ValueToPixel(temperature, duty);
      const CurvePoint back = PixelToValue(pixel.X, pixel.Y);
      ASSERT_EQ(back.Temperature, temperature) << duty;
      // Duty goes through whole percent, so it comes back as that percent's duty.
      ASSERT_EQ(ValueToPixel(back.Temperature, back.Duty), pixel) << temperature << "," << duty;
    }
  }
}

struct DragCase {
  const char* what;
  std::vector<CurvePoint> points;
  std::size_t index;
  CurvePoint moved;  // where the pointer put the point
  DragLimits limits;
  CurvePoint expected;
};

TEST(CurveGeometryTest, DragRules) {
  const std::vector<CurvePoint> curve3{{30, 80}, {50, 150}, {70, 220}};
  const DragLimits user{kChartUser, 26, false};
  const DragLimits userFull{kChartUserFullDuty, 26, false};
  const DragLimits convex{kChartUser, 26, true};
  const DragCase cases[] = {
      {"past the hotter neighbour", curve3, 1, {90, 250}, user, {70, 220}},
      {"past the cooler neighbour", curve3, 1, {10, 20}, user, {30, 80}},
      {"last point capped at 75 degrees", curve3, 2, {95, 230}, user, {75, 230}},
      {"first point not below the minimal duty",
       {{30, 40}, {50, 150}, {70, 220}},
       0,
       {20, 5},
       user,
       {20, 26}},
      {"minimal duty holds in mode 3 too",
       {{30, 40}, {50, 150}, {70, 220}},
       0,
       {20, 5},
       userFull,
       {20, 26}},
      {"minimal duty does not hold outside the user modes",
       {{30, 40}, {50, 150}, {70, 220}},
       0,
       {20, 5},
       DragLimits{kChartPreset, 26, false},
       {20, 5}},
      {"mode 3 pins a later point at full duty", curve3, 1, {40, 100}, userFull, {40, 255}},
      {"mode 3 leaves the first point's duty", curve3, 0, {20, 60}, userFull, {20, 60}},
      {"first point kept at 0 degrees", curve3, 0, {-10, 60}, user, {0, 60}},
      // Convex: the middle point above the chord (30,80)-(70,220) slides along its duty onto it.
      {"convex middle above the chord", curve3, 1, {40, 200}, convex, {64, 200}},
      {"convex middle below the chord stays", curve3, 1, {60, 100}, convex, {60, 100}},
      // Convex first point: the chord is the line through points 1 and 2 (slope 3.5).
      {"convex first point", curve3, 0, {45, 60}, convex, {24, 60}},
      // Convex last point below the line through points 0 and 1 (slope 3.5): moved onto it.
      {"convex last point", curve3, 2, {70, 160}, convex, {52, 160}},
  };
  for (const DragCase& c : cases) {
    std::vector<CurvePoint> points = c.points;
    points[c.index] = c.moved;
    ApplyDragRules(points, c.index, c.limits);
    EXPECT_EQ(points[c.index], c.expected) << c.what;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (i != c.index) {
        EXPECT_EQ(points[i], c.points[i]) << c.what << ": only the dragged point moves";
      }
  }
}

TEST(CurveGeometryTest, ConvexRuleNeedsThreePoints) {
  std::vector<CurvePoint> points{{30, 80}, {50, 150}};
  points[1] = CurvePoint{40, 200};
  ApplyDragRules(points, 1, DragLimits{kChartUser, 26, true});
  EXPECT_EQ(points[1], (CurvePoint{40, 200}));
  EXPECT_EQ(curve::MoveRegionOf(points, 1, 26, true).count, 0u);
}

// Regions in values, converted the way the chart converts them.
std::vector<TPoint> Pixels(std::initializer_list<CurvePoint> values) {
  std::vector<TPoint> pixels;
  for (const CurvePoint& v : values) pixels.push_back(ValueToPixel(v.Temperature, v.Duty));
  return pixels;
}

TEST(CurveGeometryTest, MoveRegions) {
  const std::vector<CurvePoint> curve3{{30, 80}, {50, 150}, {70, 220}};
  struct Case {
    const char* what;
    std::size_t index;
    bool convex;
    std::vector<TPoint> corners;
  };
  const Case cases[] = {
      {"first", 0, false, Pixels({{0, 26}, {50, 26}, {50, 150}, {0, 150}})},
      // Line through points 1 and 2 (slope 3.5) reaches duty 26 at 50 - 124 / 3.5 = 14.57.
      {"first, convex", 0, true, Pixels({{0, 26}, {14, 26}, {50, 150}, {0, 150}})},
      {"middle", 1, false, Pixels({{30, 80}, {30, 220}, {70, 220}, {70, 80}})},
      {"middle, convex", 1, true, Pixels({{30, 80}, {70, 220}, {70, 80}})},
      {"last", 2, false, Pixels({{50, 150}, {50, 255}, {75, 255}, {75, 150}})},
      // Line through points 0 and 1 (slope 3.5) reaches 255 at 50 + 105 / 3.5 = 80.
      {"last, convex", 2, true, Pixels({{50, 150}, {50, 255}, {80, 255}})},
  };
  for (const Case& c : cases) {
    const curve::MoveRegion region = curve::MoveRegionOf(curve3, c.index, 26, c.convex);
    EXPECT_EQ(std::vector<TPoint>(region.Corners().begin(), region.Corners().end()), c.corners)
        << c.what;
  }
  // A shallow first segment reaches full duty only beyond 100 degrees: the region is cut there.
  const std::vector<CurvePoint> shallow{{0, 50}, {50, 100}, {70, 120}};
  const curve::MoveRegion cut = curve::MoveRegionOf(shallow, 2, 26, true);
  EXPECT_EQ(std::vector<TPoint>(cut.Corners().begin(), cut.Corners().end()),
            Pixels({{50, 100}, {50, 255}, {100, 255}, {100, 150}}));
}

}  // namespace
