/*
 * Works out the thermal-weight arithmetic for three connectors, apart from any widget. CutWeights
 * keeps one changed weight from pushing the sum past kFullWeight, and RemainsText formats what is
 * left. LinksFromWeights and WeightsFromLinks convert between one stored weight per source and a
 * short list of source/weight links. FanTemperature blends the source readings by their stored
 * weights.
 */
#include "scenes/fancontrol/WeightRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

#include "core/support/TextConversion.h"

namespace weights {

// Example: weights {50,40,30} with changed 2 give a total of 120, so 30-120+100=10 and the result
// is {10,100,true}. A total of exactly 100 also takes the cut branch, which keeps the weight and
// sets full. at() throws for a changed index outside 0..2.
WeightCut CutWeights(const std::array<int, kConnectorCount>& weights, int changed) {
  const int total = std::accumulate(weights.begin(), weights.end(), 0);
  const int weight = weights.at(static_cast<std::size_t>(changed));
  if (total < kFullWeight) return WeightCut{weight, total, false};
  // Stored weights may already overshoot without this one; a weight never goes below 0.
  return WeightCut{std::max(0, weight - total + kFullWeight), kFullWeight, true};
}

UnicodeString RemainsText(int total) {
  // A total of 65 gives "35%"; a total above 100 gives a negative figure.
  return core::Utf8ToUtf16(std::to_string(kFullWeight - total) + "%");
}

std::vector<WeightLink> LinksFromWeights(std::span<const unsigned long> stored) {
  std::vector<WeightLink> links;
  // Example: stored {0,250,30,40,60} gives {1,100},{2,30},{3,40}. Source 0 is skipped, 250 is
  // capped at 100, and source 4 is dropped because three links have been taken.
  for (std::size_t source = 0; source < stored.size() && links.size() < kConnectorCount; ++source)
    if (stored[source] != 0)
      links.push_back(
          WeightLink{static_cast<int>(source), static_cast<int>(std::min(stored[source], 100ul))});
  return links;
}

std::vector<unsigned long> WeightsFromLinks(std::span<const WeightLink> links,
                                            std::size_t sourceCount) {
  std::vector<unsigned long> stored(sourceCount, 0);
  // If two links name the same source, the later one wins; weights of 0 or below leave that source
  // at 0.
  for (const WeightLink& link : links)
    if (link.source >= 0 && static_cast<std::size_t>(link.source) < sourceCount && link.weight > 0)
      stored[static_cast<std::size_t>(link.source)] = static_cast<unsigned long>(link.weight);
  return stored;
}

int FanTemperature(FanProfileKind kind, std::span<const unsigned long> stored,
                   std::span<const int> tenths) {
  // With no readings the result is 0, whatever the profile.
  if (tenths.empty()) return 0;
  const bool anyWeight = std::any_of(stored.begin(), stored.end(), [](unsigned long weight) {
    return weight > 0 && weight <= kFullWeight;
  });
  // Example: a reading of 455 becomes (460)*0.1, so 46; a reading of 454 gives 45.
  if (kind == FanProfileKind::Fixed && !anyWeight)
    return static_cast<int>(std::trunc((tenths[0] + 5) * 0.1));
  double sum = 0;
  for (std::size_t source = 0; source < stored.size() && source < tenths.size(); ++source) {
    const unsigned long weight = stored[source];
    // Each reading is scaled by its weight, and only the sum is truncated. Example: weights
    // {60,40} with readings {453,500} give 27.48+20.2=47.68, so 47. Weights that sum below 100
    // pull the result down, and a User profile with no valid weight gives 0.
    if (weight > 0 && weight <= kFullWeight) sum += weight * ((tenths[source] + 5) * 0.1) * 0.01;
  }
  return static_cast<int>(std::trunc(sum));
}

}  // namespace weights
