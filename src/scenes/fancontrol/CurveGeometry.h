// The arithmetic of the fan curve chart: where a (temperature, duty) point lies on the grid
// picture and back, the rules that keep a dragged point inside the curve, and the region in which
// a point may move. Nothing here draws; the chart and its tests share these functions.
//
// The grid: the axes meet at (46, 253); 100 degrees lie at x 266 and 100 percent at y 33, so a
// degree or a percent is 2.2 pixels. Duties are on the service's 0..255 scale.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

#include "platform/Types.h"
#include "scenes/shared/CurvePoint.h"

// How the chart treats its points; the scene picks one per profile.
enum ChartMode : int {
  kChartLocked = 0,        // profile 0: no markers, no dragging
  kChartPreset = 1,        // fixed profiles and "Fan-Off": grey markers, no dragging
  kChartUser = 2,          // user profile: three draggable markers, duty not below the minimum
  kChartUserFullDuty = 3,  // user profile of boards whose last fan runs 0 or full: two markers,
                           // every point but the first at full duty
};

namespace curve {

inline constexpr int kOriginX = 46;         // x of 0 degrees
inline constexpr int kOriginY = 253;        // y of 0 percent
inline constexpr int kFullX = 266;          // x of 100 degrees
inline constexpr int kFullY = 33;           // y of 100 percent
inline constexpr int kMaxTemperature = 75;  // hottest temperature a curve point may take
inline constexpr int kMaxDuty = 255;
// Slope standing for "not rising to the right" (the right point is not hotter).
inline constexpr double kVerticalSlope = 512.0;

// Pixel of a point: x = trunc(46 + 2.2 t), y = trunc(253 - 2.2 p) with p the duty in whole
// percent (rounded). Computed exactly in integers, so grid lines land on their pixel.
TPoint ValueToPixel(int temperature, int duty);
// Point under a pixel, rounded to whole degrees and percent; at most 100 degrees and 255 duty,
// no lower bound (the drag rules supply it).
CurvePoint PixelToValue(int x, int y);

// Duty shown as whole percent, truncated (duty * 100 / 255).
int DutyPercent(int duty);

// (duty of b - duty of a) / (temperature of b - temperature of a) when b is hotter than a,
// otherwise kVerticalSlope.
double Slope(const CurvePoint& a, const CurvePoint& b);

// What the dragged point may do.
struct DragLimits {
  int mode = kChartLocked;
  int minimalDuty = 0;  // lowest duty in the user modes
  bool convex = false;  // the curve must not bend upwards
};

// Applies the drag rules to point `index` of `points` after it was moved: keep the order of its
// neighbours, then (convex) keep the middle point on or under the chord, then clamp to 0..75
// degrees and the mode's duty range; in kChartUserFullDuty every point but the first runs at
// full duty. The convex rule needs three points and is skipped with fewer.
void ApplyDragRules(std::span<CurvePoint> points, std::size_t index, const DragLimits& limits);

// Clamps a point handed in by the scene: 0..75 degrees, duty 0..255 or, in kChartUser,
// minimalDuty..255.
CurvePoint ClampForMode(CurvePoint point, int mode, int minimalDuty);

// The region in which point `index` (0..2) of a three-point curve may move, as chart pixels.
// `count` corners are used (3 to 5).
struct MoveRegion {
  std::array<TPoint, 5> corners{};
  std::size_t count = 0;
  std::span<const TPoint> Corners() const { return {corners.data(), count}; }
  // Same corners in the same order (unused slots do not count).
  friend bool operator==(const MoveRegion& a, const MoveRegion& b) {
    return a.count == b.count &&
           std::equal(a.corners.begin(), a.corners.begin() + a.count, b.corners.begin());
  }
};
// Empty (count 0) when the curve has fewer than three points or `index` is not 0..2.
MoveRegion MoveRegionOf(std::span<const CurvePoint> points, std::size_t index, int minimalDuty,
                        bool convex);

}  // namespace curve
