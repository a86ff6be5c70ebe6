// The arithmetic of the thermal weights, apart from any widget: how one changed weight is cut
// back so the three add up to at most 100, the "remains" text, which sources the connectors take
// from stored weights and back, and the weighted fan temperature the fan runs by.
#pragma once

#include <array>
#include <span>
#include <vector>

#include "platform/Types.h"

namespace weights {

inline constexpr int kConnectorCount = 3;
inline constexpr int kFullWeight = 100;

// The outcome of moving one of the three weights.
struct WeightCut {
  int changedWeight;  // the moved weight, cut back when the three went past 100 (never below 0)
  int total;          // their sum after the cut, at most 100 when cut
  bool full;          // the three add up to 100
};
WeightCut CutWeights(const std::array<int, kConnectorCount>& weights, int changed);

// The percentage left to give out: "35%" for a total of 65.
UnicodeString RemainsText(int total);

// A connector's link: temperature source and weight in percent.
struct WeightLink {
  int source;
  int weight;
  friend bool operator==(const WeightLink&, const WeightLink&) = default;
};

// The links of stored weights: sources with a nonzero weight, in source order, at most three.
std::vector<WeightLink> LinksFromWeights(std::span<const unsigned long> stored);

// Stored weights for `sourceCount` sources from the connectors' links; unlinked sources get 0,
// links to sources outside the list are dropped.
std::vector<unsigned long> WeightsFromLinks(std::span<const WeightLink> links,
                                            std::size_t sourceCount);

// Which temperature the fan follows. `tenths` are the sources' readings in tenths of a degree.
// The fan control service follows the stored weights in every profile: every source whose
// weight is above 0 and at most 100 counts. A fixed profile with no weight stored follows source
// 0 alone. Rounded half up per source, the sum truncated to whole degrees; 0 when there is no
// source.
enum class FanProfileKind { Fixed, User };
int FanTemperature(FanProfileKind kind, std::span<const unsigned long> stored,
                   std::span<const int> tenths);

}  // namespace weights
