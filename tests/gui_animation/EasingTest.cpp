// The approach formula: the share of the distance per step and the two snap rules.
#include <gtest/gtest.h>

#include "gui/animation/EasingPoint.h"

namespace {

// Each step covers 0.4 of what remains: 0 + 40 = 40, 40 + 0.4*60 = 64, 64 + 0.4*36 = 78.4.
TEST(EasingPoint, CoversItsFactorOfTheRemainingDistance) {
  EasingPoint point;
  point.Factor = 0.4;
  point.SetTarget(100, 0);
  for (double expected : {40.0, 64.0, 78.4}) {
    point.Advance();
    EXPECT_DOUBLE_EQ(point.Position.X, expected);
    EXPECT_DOUBLE_EQ(point.Position.Y, 0.0);
  }
}

// With factor 0.2: x = 10 + 0.2*(-50) = 0 and y = 20 + 0.2*100 = 40.
TEST(EasingPoint, MovesAlongTheDiagonal) {
  EasingPoint point;  // default factor 0.2
  point.SetPosition(10, 20);
  point.SetTarget(-40, 120);
  point.Advance();
  EXPECT_DOUBLE_EQ(point.Position.X, 0.0);
  EXPECT_DOUBLE_EQ(point.Position.Y, 40.0);
}

TEST(EasingPoint, SnapsOnceTheRestIsTooSmall) {
  struct Case {
    const char* why;
    double factor, threshold, distance;
  } cases[] = {
      {"distance under the threshold", 0.4, 1.0, 0.99},
      {"step under a tenth of a pixel", 0.01, 1.0, 5.0},
      {"larger threshold", 0.4, 10.0, 9.0},
  };
  for (const Case& c : cases) {
    EasingPoint point;
    point.Factor = c.factor;
    point.Threshold = c.threshold;
    point.SetPosition(3, 4);
    // The offsets 0.6 and 0.8 times the distance make a straight-line distance of exactly
    // `distance`. In the second case the step is 0.01*5 = 0.05, under a tenth of a pixel.
    point.SetTarget(3 + c.distance * 0.6, 4 + c.distance * 0.8);
    point.Advance();
    EXPECT_EQ(point.Position, point.Target) << c.why;
  }
}

TEST(EasingPoint, ReachesTheTargetExactlyFromFarAway) {
  EasingPoint point;
  point.Factor = 0.4;
  point.SetTarget(12345.0, -678.0);
  int steps = 0;
  while (!(point.Position == point.Target) && steps < 1000) {
    point.Advance();
    ++steps;
  }
  EXPECT_EQ(point.Position, point.Target);
  // Starting from (0, 0), a factor of 0.4 must reach the exact target in under 40 steps.
  EXPECT_LT(steps, 40);
}

}  // namespace
