#include "scenes/fancontrol/WeightRules.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace weights {
namespace {

TEST(WeightRulesTest, MovedWeightIsCutBackToExactlyHundred) {
  struct Case {
    std::array<int, 3> weights;
    int changed;
    WeightCut expected;
  };
  const Case cases[] = {
      {{30, 20, 10}, 0, {30, 60, false}},
      {{40, 30, 29}, 2, {29, 99, false}},
      {{40, 30, 30}, 2, {30, 100, true}},  // exactly 100 is full and keeps the weight
      {{50, 40, 30}, 2, {10, 100, true}},  // the moved one gives way, not the others
      {{50, 40, 30}, 0, {30, 100, true}},
      {{100, 100, 50}, 2, {0, 100, true}},  // stored weights past 100 never drive one below 0
  };
  for (const Case& c : cases) {
    const WeightCut cut = CutWeights(c.weights, c.changed);
    EXPECT_EQ(cut.changedWeight, c.expected.changedWeight)
        << c.weights[0] << "," << c.weights[1] << "," << c.weights[2];
    EXPECT_EQ(cut.total, c.expected.total);
    EXPECT_EQ(cut.full, c.expected.full);
  }
}

TEST(WeightRulesTest, RemainsTextIsWhatIsLeftOfHundred) {
  EXPECT_EQ(RemainsText(65), u"35%");
  EXPECT_EQ(RemainsText(100), u"0%");
  EXPECT_EQ(RemainsText(0), u"100%");
}

TEST(WeightRulesTest, StoredWeightsGiveAtMostThreeLinksInSourceOrder) {
  const std::vector<unsigned long> stored{0, 30, 0, 40, 20, 10, 0};
  EXPECT_EQ(LinksFromWeights(stored), (std::vector<WeightLink>{{1, 30}, {3, 40}, {4, 20}}));
  EXPECT_TRUE(LinksFromWeights(std::vector<unsigned long>(12, 0)).empty());
  // A broken stored weight is shown as the slider can show it.
  EXPECT_EQ(LinksFromWeights(std::vector<unsigned long>{4000000000ul}),
            (std::vector<WeightLink>{{0, 100}}));
}

TEST(WeightRulesTest, LinksGiveStoredWeightsWithEverySourceElseZero) {
  const std::vector<WeightLink> links{{2, 30}, {0, 70}, {9, 50}, {1, 0}};
  EXPECT_EQ(WeightsFromLinks(links, 4), (std::vector<unsigned long>{70, 0, 30, 0}));
}

TEST(WeightRulesTest, FanTemperatureFollowsTheStoredWeightsElseSourceZeroForAFixedProfile) {
  const std::vector<int> tenths{455, 300, 604};
  const std::vector<unsigned long> stored{50, 0, 50};
  // 0.5 x 46.0 + 0.5 x 60.9 = 53.45 -> 53, in every profile: the service follows the weights.
  EXPECT_EQ(FanTemperature(FanProfileKind::User, stored, tenths), 53);
  EXPECT_EQ(FanTemperature(FanProfileKind::Fixed, stored, tenths), 53);
  // The daemon keeps the CPU temperature (here source 2) as a fan's default weight.
  EXPECT_EQ(FanTemperature(FanProfileKind::Fixed, std::vector<unsigned long>{0, 0, 100}, tenths),
            60);
  // No weight stored: a fixed profile follows source 0 alone, rounded half up: 45.5 -> 46.
  const std::vector<unsigned long> none{0, 0, 0};
  EXPECT_EQ(FanTemperature(FanProfileKind::Fixed, none, tenths), 46);
  EXPECT_EQ(FanTemperature(FanProfileKind::Fixed, none, std::vector<int>{454}), 45);
  // Weights above 100 are left out; no source gives 0.
  EXPECT_EQ(FanTemperature(FanProfileKind::User, std::vector<unsigned long>{101, 100}, tenths), 30);
  EXPECT_EQ(FanTemperature(FanProfileKind::User, stored, std::vector<int>{}), 0);
}

}  // namespace
}  // namespace weights
