#pragma once
// Fan curves: a few (temperature, duty) points and the duty they give at a temperature.

#include <cstddef>
#include <vector>

namespace core::fan {

struct CurvePoint {
  int temperature = 0;  // degrees Celsius
  int speed = 0;        // duty 0 to 255
  friend bool operator==(const CurvePoint&, const CurvePoint&) = default;
};

using FanCurve = std::vector<CurvePoint>;

constexpr int kLowestTemperature = 0;
constexpr int kHighestTemperature = 150;
constexpr int kHighestSpeed = 255;
constexpr std::size_t kFewestPoints = 3;
constexpr std::size_t kMostPoints = 4;

enum class FanStop { Off, On };

// The duty at temperature: linear between points (rounded to nearest), the first point's duty
// below it (0 when fan stop is on), the last point's above it; at a temperature two points
// share, the later point's duty. Never below minimalDuty unless the fan is stopped: by the fan
// stop switch, or by the curve itself saying 0 there (a stop point). The curve must not be empty.
int EvaluateCurve(const FanCurve& curve, int temperature, int minimalDuty, FanStop stop);

// Sorted by temperature, temperatures strictly rising within the allowed range, duties clamped
// to 0..255 and never falling. The one exception is a stop point: a first point of duty 0 keeps
// the temperature of the point after it, so that the fan stops below that point and runs from
// it on; a curve saved and normalised again comes back unchanged.
FanCurve NormalizeCurve(FanCurve curve);

}  // namespace core::fan
