#include "core/fan/FanCurve.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace core::fan {
namespace {

// The first point, at duty 0, sharing its temperature with the next: the fan stops below it.
bool IsStopPoint(const FanCurve& curve, std::size_t index) {
  return index == 0 && curve.size() > 1 && curve[0].speed == 0 &&
         curve[0].temperature == curve[1].temperature;
}

}  // namespace

int EvaluateCurve(const FanCurve& curve, int temperature, int minimalDuty, FanStop stop) {
  assert(!curve.empty());
  if (temperature < curve.front().temperature && stop == FanStop::On) return 0;
  int duty = curve.back().speed;
  if (temperature < curve.front().temperature) {
    duty = curve.front().speed;
  } else if (temperature < curve.back().temperature) {
    // The segment low <= temperature < high; points sharing a temperature pass to the later one.
    for (std::size_t i = 1; i < curve.size(); ++i) {
      const CurvePoint& low = curve[i - 1];
      const CurvePoint& high = curve[i];
      if (temperature >= high.temperature) continue;
      const std::int64_t span = high.temperature - low.temperature;
      // The exact duty times span, rounded half up, so rising and falling segments agree.
      const std::int64_t scaled =
          std::int64_t{low.speed} * span +
          std::int64_t{high.speed - low.speed} * (temperature - low.temperature);
      duty = static_cast<int>((2 * scaled + span) / (2 * span));
      break;
    }
  }
  // A curve that says 0 stops the fan: the minimal duty holds only while it runs.
  if (duty <= 0) return 0;
  return std::clamp(std::max(duty, minimalDuty), 0, kHighestSpeed);
}

FanCurve NormalizeCurve(FanCurve curve) {
  std::stable_sort(curve.begin(), curve.end(), [](const CurvePoint& a, const CurvePoint& b) {
    return a.temperature < b.temperature;
  });
  assert(curve.size() <= kMostPoints);
  const int count = static_cast<int>(curve.size());
  for (int i = 0; i < count; ++i) {
    CurvePoint& point = curve[i];
    point.speed = std::clamp(point.speed, 0, kHighestSpeed);
    if (i > 0) point.speed = std::max(point.speed, curve[i - 1].speed);
    // Leave room for the points after this one below the highest temperature.
    int lowest = kLowestTemperature;
    if (i > 0) lowest = curve[i - 1].temperature + (IsStopPoint(curve, i - 1) ? 0 : 1);
    point.temperature =
        std::clamp(point.temperature, lowest, kHighestTemperature - (count - 1 - i));
  }
  return curve;
}

}  // namespace core::fan
