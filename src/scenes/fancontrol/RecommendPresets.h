// The recommended weights and curve of a fan: three temperature sources with their weights and
// two or three curve points, chosen by board model, fan group and (on some boards) whether the
// first fan of the group is selected.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "platform/Types.h"
#include "scenes/fancontrol/CurveGeometry.h"
#include "scenes/fancontrol/WeightRules.h"

struct RecommendPreset {
  std::array<weights::WeightLink, 3> links;  // for connectors 0, 1, 2
  std::vector<CurvePoint> points;  // a two-point preset leaves the chart's third point alone
};

// Nothing for the assistant fans of the VKA family, which have no recommendation.
std::optional<RecommendPreset> FindRecommendPreset(const UnicodeString& modelName, int fanGroup,
                                                   int fanListIndex);
