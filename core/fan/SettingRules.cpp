/*
 * Implements the setter checks: each takes a proposed value and returns it, possibly adjusted, or
 * a Failure whose text names the limit and the value given. CheckedWeights reuses CheckWeights on
 * the map's percents, and CheckedUserCurve hands a curve that passed its range checks to
 * NormalizeCurve.
 */
#include "core/fan/SettingRules.h"

#include <algorithm>
#include <vector>

namespace core::fan {

Expected<std::string> CheckedDisplayName(std::string name) {
  // Counts bytes, not characters: 256 bytes pass, 257 are refused.
  if (name.size() > kLongestDisplayName)
    return Failure{"a name may be at most " + std::to_string(kLongestDisplayName) +
                   " bytes long, not " + std::to_string(name.size())};
  return name;
}

Expected<FanCurve> CheckedUserCurve(FanCurve curve) {
  if (curve.size() < kFewestPoints || curve.size() > kMostPoints)
    return Failure{"a user curve needs " + std::to_string(kFewestPoints) + " or " +
                   std::to_string(kMostPoints) + " points, not " + std::to_string(curve.size())};
  // Range is checked before normalising, so an out-of-range point is refused rather than clamped;
  // points may arrive unsorted.
  for (const CurvePoint& point : curve)
    if (point.temperature < kLowestTemperature || point.temperature > kHighestTemperature ||
        point.speed < 0 || point.speed > kHighestSpeed)
      return Failure{"point (" + std::to_string(point.temperature) + ", " +
                     std::to_string(point.speed) + ") is out of range (" +
                     std::to_string(kLowestTemperature) + ".." +
                     std::to_string(kHighestTemperature) + " degrees, 0.." +
                     std::to_string(kHighestSpeed) + " duty)"};
  return NormalizeCurve(std::move(curve));
}

Status CheckWeights(std::span<const unsigned> percents) {
  for (unsigned percent : percents)
    if (percent > kHighestWeight)
      return Failure{"weight " + std::to_string(percent) + " is above " +
                     std::to_string(kHighestWeight)};
  // An empty list also fails here, since none_of over no weights is true.
  if (std::none_of(percents.begin(), percents.end(), [](unsigned percent) { return percent > 0; }))
    return Failure{"at least one weight must be above 0"};
  return Done{};
}

Expected<SensorWeights> CheckedWeights(SensorWeights weights) {
  std::vector<unsigned> percents;
  percents.reserve(weights.size());
  for (const auto& entry : weights) percents.push_back(entry.second);
  if (Status checked = CheckWeights(percents); !checked) return Failure{checked.Error()};
  // Zero weights are dropped only after the check: {a: 60, b: 0} is stored as {a: 60}.
  std::erase_if(weights, [](const auto& entry) { return entry.second == 0; });
  return weights;
}

Expected<std::size_t> CheckedProfile(std::size_t profile) {
  // With five profiles, 0 to 4 pass and 5 is refused.
  if (profile >= kProfileCount)
    return Failure{"no profile " + std::to_string(profile) + " (0.." +
                   std::to_string(kProfileCount - 1) + ")"};
  return profile;
}

Expected<int> CheckedEcMode(int mode) {
  if (mode != 0 && mode != 1)
    return Failure{"mode " + std::to_string(mode) + " is neither 0 nor 1"};
  return mode;
}

}  // namespace core::fan
