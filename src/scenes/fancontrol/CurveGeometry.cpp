/*
 * Converts chart values (degrees and 0..255 duty) to grid pixels and back using scaled integers,
 * so both directions round the same way every time. ApplyDragRules fixes up a point after a drag:
 * first the neighbour order, then the convex rule on the first three points, then the mode's
 * ranges. MoveRegionOf builds the polygon a point may move in, from the same Slope and line
 * helpers, and converts its corners to pixels only at the end.
 */
#include "scenes/fancontrol/CurveGeometry.h"

#include <algorithm>
#include <cassert>

namespace curve {

namespace {

// trunc(value) for the quotient numerator / denominator; C++ integer division already truncates
// toward zero, the names only say which formula each line is.
int Truncated(long long numerator, long long denominator) {
  return static_cast<int>(numerator / denominator);
}

int Trunc(double value) { return static_cast<int>(value); }

// X(P, s, d): the temperature at which the line through P with slope s reaches duty d.
int TemperatureAtDuty(const CurvePoint& p, double slope, int duty) {
  // A flat or non-rising line gives no temperature for another duty, so P's own temperature is
  // returned rather than dividing by zero.
  if (slope == kVerticalSlope || slope == 0.0) return p.Temperature;
  return Trunc((duty - p.Duty) / slope + p.Temperature);
}

// Y(P, s, t): the duty the line through P with slope s has at temperature t.
int DutyAtTemperature(const CurvePoint& p, double slope, int temperature) {
  if (slope == kVerticalSlope) return p.Duty;
  return Trunc(slope * (temperature - p.Temperature) + p.Duty);
}

// Keeps the middle of three points on or under the chord of its neighbours by recomputing the
// moved point's temperature from its duty.
void ApplyConvexRule(std::span<CurvePoint> points, std::size_t index) {
  CurvePoint& p0 = points[0];
  CurvePoint& p1 = points[1];
  CurvePoint& p2 = points[2];
  const double s01 = Slope(p0, p1);
  const double s12 = Slope(p1, p2);
  // Nothing is changed unless the right-hand slope is less than the left-hand one, which is when
  // the middle point lies above the chord.
  if (!(s12 < s01)) return;
  switch (index) {
    case 0:
      // Moves p0 onto the p1–p2 line extended to the left.
      if (s12 > 0)
        p0.Temperature = Trunc((p0.Duty - p1.Duty) / s12 + p1.Temperature);
      else if (points.size() == 3)
        p0.Temperature = p1.Temperature;
      break;
    case 1: {
      const double s02 = Slope(p0, p2);
      // The middle point goes to the temperature at which the p0–p2 chord reaches its duty.
      // Example: p0 (0, 0), p1 (10, 100), p2 (20, 110) give s02 = 5.5, so p1 moves to 100 / 5.5 =
      // 18 degrees.
      p1.Temperature = s02 > 0 ? Trunc((p1.Duty - p0.Duty) / s02 + p0.Temperature) : p0.Temperature;
      break;
    }
    case 2:
      // Moves p2 onto the p0–p1 line extended to the right.
      p2.Temperature = s01 > 0 ? Trunc((p2.Duty - p1.Duty) / s01 + p1.Temperature) : p1.Temperature;
      break;
    default:
      break;
  }
}

}  // namespace

TPoint ValueToPixel(int temperature, int duty) {
  // p = trunc(d * 100 / 255 + 0.5); x = trunc(46 + 2.2 t); y = trunc(253 - 2.2 p), in tenths.
  const int percent = Truncated(200LL * duty + 255, 510);
  return TPoint{Truncated(10LL * kOriginX + 22LL * temperature, 10),
                Truncated(10LL * kOriginY - 22LL * percent, 10)};
}

CurvePoint PixelToValue(int x, int y) {
  // t = trunc((x - 46) / 2.2 + 0.5); p = trunc((253 - y) / 2.2 + 0.5); d = trunc(p * 2.55 + 0.5).
  const int temperature = Truncated(10LL * (x - kOriginX) + 11, 22);
  const int percent = Truncated(10LL * (kOriginY - y) + 11, 22);
  const int duty = Truncated(510LL * percent + 100, 200);
  // Only upper bounds are applied here; pixels left of or below the origin can give negative
  // values.
  return CurvePoint{std::min(temperature, 100), std::min(duty, kMaxDuty)};
}

// Truncates: duty 254 shows as 99, and only 255 shows as 100.
int DutyPercent(int duty) { return duty * 100 / 255; }

double Slope(const CurvePoint& a, const CurvePoint& b) {
  // Equal temperatures also count as vertical, which avoids dividing by zero.
  if (b.Temperature <= a.Temperature) return kVerticalSlope;
  return static_cast<double>(b.Duty - a.Duty) / (b.Temperature - a.Temperature);
}

void ApplyDragRules(std::span<CurvePoint> points, std::size_t index, const DragLimits& limits) {
  assert(index < points.size());
  CurvePoint& point = points[index];
  // Neighbour order comes first and uses the neighbours' current values: the point is pushed up to
  // its left neighbour, then down to its right one.
  if (index > 0) {
    const CurvePoint& before = points[index - 1];
    point.Temperature = std::max(point.Temperature, before.Temperature);
    point.Duty = std::max(point.Duty, before.Duty);
  }
  if (index + 1 < points.size()) {
    const CurvePoint& after = points[index + 1];
    point.Temperature = std::min(point.Temperature, after.Temperature);
    point.Duty = std::min(point.Duty, after.Duty);
  }
  // The convex rule only looks at points 0..2, so dragging any point beyond the third skips it.
  if (limits.convex && points.size() >= 3 && index <= 2) ApplyConvexRule(points, index);

  const bool userMode = limits.mode == kChartUser || limits.mode == kChartUserFullDuty;
  point.Temperature = std::clamp(point.Temperature, 0, kMaxTemperature);
  // In the user modes the lowest allowed duty is minimalDuty, capped at 255. Other modes allow
  // duty down to 0.
  point.Duty =
      std::clamp(point.Duty, userMode ? std::min(limits.minimalDuty, kMaxDuty) : 0, kMaxDuty);
  // The full-duty mode overrides everything before it for every point but the first.
  if (limits.mode == kChartUserFullDuty && index > 0) point.Duty = kMaxDuty;
}

CurvePoint ClampForMode(CurvePoint point, int mode, int minimalDuty) {
  // Only kChartUser raises the floor here; kChartUserFullDuty keeps 0, unlike ApplyDragRules.
  const int lowest = mode == kChartUser ? std::clamp(minimalDuty, 0, kMaxDuty) : 0;
  return CurvePoint{std::clamp(point.Temperature, 0, kMaxTemperature),
                    std::clamp(point.Duty, lowest, kMaxDuty)};
}

MoveRegion MoveRegionOf(std::span<const CurvePoint> points, std::size_t index, int minimalDuty,
                        bool convex) {
  MoveRegion region;
  // An empty region means no outline is drawn.
  if (points.size() < 3 || index > 2) return region;
  const CurvePoint& p0 = points[0];
  const CurvePoint& p1 = points[1];
  const CurvePoint& p2 = points[2];
  CurvePoint corners[5];
  std::size_t count = 0;
  auto add = [&](int temperature, int duty) { corners[count++] = CurvePoint{temperature, duty}; };
  switch (index) {
    case 0:
      // Point 0 may move from 0 degrees up to p1 and from minimalDuty up to p1's duty. With the
      // convex rule, the lower-right corner moves in to where the p1–p2 line falls to minimalDuty,
      // but never below 0 degrees.
      add(0, minimalDuty);
      add(convex ? std::max(0, TemperatureAtDuty(p1, Slope(p1, p2), minimalDuty)) : p1.Temperature,
          minimalDuty);
      add(p1.Temperature, p1.Duty);
      add(0, p1.Duty);
      break;
    case 1:
      // With the convex rule the middle point is kept inside the triangle p0, p2, (p2 temperature,
      // p0 duty). Without it, it may move anywhere in the rectangle between its neighbours.
      add(p0.Temperature, p0.Duty);
      if (!convex) add(p0.Temperature, p2.Duty);
      add(p2.Temperature, p2.Duty);
      add(p2.Temperature, p0.Duty);
      break;
    default: {
      add(p1.Temperature, p1.Duty);
      add(p1.Temperature, kMaxDuty);
      if (!convex) {
        add(kMaxTemperature, kMaxDuty);
        add(kMaxTemperature, p1.Duty);
        break;
      }
      const double s01 = Slope(p0, p1);
      // The p0–p1 line is followed up to full duty. When it would get there only beyond 100
      // degrees, the region is cut off at 100 degrees instead, which gives a fourth corner.
      const int reach = TemperatureAtDuty(p1, s01, kMaxDuty);
      if (reach <= 100) {
        add(reach, kMaxDuty);
      } else {
        add(100, kMaxDuty);
        add(100, DutyAtTemperature(p1, s01, 100));
      }
      break;
    }
  }
  for (std::size_t i = 0; i < count; ++i)
    region.corners[i] = ValueToPixel(corners[i].Temperature, corners[i].Duty);
  region.count = count;
  return region;
}

}  // namespace curve
