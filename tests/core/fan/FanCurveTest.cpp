#include "core/fan/FanCurve.h"

#include <gtest/gtest.h>

namespace core::fan {
namespace {

TEST(FanCurveTest, EvaluateBetweenAndBeyondThePoints) {
  const FanCurve curve{{40, 100}, {60, 200}, {80, 250}};
  struct Case {
    int temperature;
    int minimalDuty;
    FanStop stop;
    int duty;
  };
  const Case cases[] = {
      {20, 0, FanStop::Off, 100},                                 // below the first point: its duty
      {20, 0, FanStop::On, 0},                                    // ... or stopped
      {40, 0, FanStop::On, 100},                                  // the first point itself runs
      {50, 0, FanStop::Off, 150},                                 // halfway
      {45, 0, FanStop::Off, 125},   {61, 0, FanStop::Off, 203},   // 200 + 50 / 20 = 202.5 rounds up
      {80, 0, FanStop::Off, 250},   {120, 0, FanStop::Off, 250},  // above the last point
      {20, 120, FanStop::Off, 120},  // never below the minimal duty while running
      {20, 120, FanStop::On, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EvaluateCurve(curve, c.temperature, c.minimalDuty, c.stop), c.duty)
        << "at " << c.temperature;
  // 199.5 rounds up on a falling segment as on a rising one.
  EXPECT_EQ(EvaluateCurve({{0, 200}, {20, 199}, {30, 199}}, 10, 0, FanStop::Off), 200);
  EXPECT_EQ(EvaluateCurve({{0, 199}, {20, 200}, {30, 200}}, 10, 0, FanStop::Off), 200);
}

TEST(FanCurveTest, NormalizeSortsRaisesAndClamps) {
  struct Case {
    const char* name;
    FanCurve input;
    FanCurve expected;
  };
  const Case cases[] = {
      {"already fine", {{30, 50}, {50, 100}, {70, 200}}, {{30, 50}, {50, 100}, {70, 200}}},
      {"unsorted", {{70, 200}, {30, 50}, {50, 100}}, {{30, 50}, {50, 100}, {70, 200}}},
      {"falling duty", {{30, 150}, {50, 100}, {70, 200}}, {{30, 150}, {50, 150}, {70, 200}}},
      {"equal temperatures", {{50, 10}, {50, 20}, {50, 30}}, {{50, 10}, {51, 20}, {52, 30}}},
      {"out of range", {{-10, -5}, {60, 300}, {200, 255}}, {{0, 0}, {60, 255}, {150, 255}}},
      {"crowded at the top",
       {{150, 1}, {150, 2}, {150, 3}, {150, 4}},
       {{147, 1}, {148, 2}, {149, 3}, {150, 4}}},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeCurve(c.input), c.expected) << c.name;
}

}  // namespace
}  // namespace core::fan
