/*
 * Maps a profile entry to the chart mode it uses and trims service curves for the chart. Profile 0
 * is locked and only kUserProfile is editable; every other index, kFanOffProfile included, gets
 * kChartPreset.
 */
#include "scenes/fancontrol/ProfileCurve.h"

#include <array>

namespace {

// Boards whose last fan group runs a two-point user curve.
constexpr std::array<const char16_t*, 4> kTwoPointModels{u"VKD", u"VKA", u"VKA R2.0",
                                                         u"VKA-GEN3 R2.0"};

// Compares the whole name against kTwoPointModels, so a name not listed, such as "VKB", gives
// false.
bool HasTwoPointCurves(const UnicodeString& modelName) {
  for (const char16_t* model : kTwoPointModels) {
    if (modelName == model) return true;
  }
  return false;
}

}  // namespace

int ChartModeFor(int profile, bool lastFanGroup, const UnicodeString& modelName) {
  if (profile == 0) return kChartLocked;
  if (profile != kUserProfile) return kChartPreset;
  return lastFanGroup && HasTwoPointCurves(modelName) ? kChartUserFullDuty : kChartUser;
}

std::vector<CurvePoint> VisibleCurvePoints(const std::vector<CurvePoint>& curve) {
  // Only a curve of exactly four points loses its first point: four points give three, while three
  // or five come back unchanged.
  if (curve.size() == 4) return {curve.begin() + 1, curve.end()};
  return curve;
}

std::vector<CurvePoint> FanOffPoints() { return {{40, 102}, {70, 255}, {70, 255}}; }
