// The scene's rules apart from its widgets: pairing names, the fan list of a group, the chart
// mode and curve points of a profile, and the recommended presets.
#include <gtest/gtest.h>

#include "scenes/shared/FanGroups.h"
#include "scenes/fancontrol/FanNameMatching.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/RecommendPresets.h"

namespace {

TEST(FanNameMatchingTest, FirstCandidateContainingTheKeyInAnyCaseWins) {
  const std::vector<std::string> fans{"CPU FAN  ", "System Chassis Fan 1", "Chassis Fan 2", "Pump"};
  struct Case {
    const char* key;
    int expected;
  } cases[] = {
      {"CPU Fan", 0},           // letter case and trailing blanks of the candidate
      {"Chassis Fan 1   ", 1},  // trailing blanks of the key; contained, not equal
      {"chassis fan", 1},       // the first of two matches
      {"Chassis Fan 2", 2},
      {"Assistant Fan 1", -1},
      {"", 0},  // an empty key matches the first candidate
  };
  for (const Case& c : cases) EXPECT_EQ(FindMatchingName(fans, c.key), c.expected) << c.key;
  EXPECT_EQ(FindMatchingName({}, ""), -1);
}

std::vector<FanControlNames> ServiceControls() {
  return {{u"CPU Fan", u"Processor", kCpuFanGroup},
          {u"Chassis Fan 1", u"Front", kChassisFanGroup},
          {u"Chassis Fan 2", u"Chassis Fan 2", kChassisFanGroup},
          {u"Assistant Fan 1", u"Pump", kAssistantFanGroup},
          // its name is not an entry yet: listed
          {u"Chassis Fan 3", u"Chassis Fan 2", kChassisFanGroup},
          {u"Assistant Fan 2", u"Rear", kAssistantFanGroup}};
}

std::vector<int> ControlsOf(const std::vector<FanListEntry>& list) {
  std::vector<int> result;
  for (const auto& entry : list) result.push_back(entry.control);
  return result;
}

TEST(FanGroupsTest, EachGroupListsItsControlsWithTheirDisplayNames) {
  const auto controls = ServiceControls();
  const auto cpu = FanListOfGroup(kCpuFanGroup, controls);
  ASSERT_EQ(cpu.size(), 1u);
  EXPECT_EQ(cpu[0].displayName, u"Processor");
  EXPECT_EQ(ControlsOf(FanListOfGroup(kChassisFanGroup, controls)), (std::vector<int>{1, 2, 4}));
  const auto assistant = FanListOfGroup(kAssistantFanGroup, controls);
  EXPECT_EQ(ControlsOf(assistant), (std::vector<int>{3, 5}));
  EXPECT_EQ(assistant[0].displayName, u"Pump");
  EXPECT_TRUE(FanListOfGroup(3, controls).empty());
  EXPECT_TRUE(FanListOfGroup(kCpuFanGroup, {}).empty());
}

TEST(FanGroupsTest, ChassisControlWhoseNameIsAlreadyListedIsSkipped) {
  // Control 1 was renamed to control 2's fixed name: the list would show that name twice.
  const std::vector<FanControlNames> controls{
      {u"CPU Fan", u"CPU Fan", kCpuFanGroup},
      {u"Chassis Fan 1", u"Chassis Fan 2", kChassisFanGroup},
      {u"Chassis Fan 2", u"Rear", kChassisFanGroup}};
  EXPECT_EQ(ControlsOf(FanListOfGroup(kChassisFanGroup, controls)), (std::vector<int>{1}));
}

// The groups follow what each output drives, not its place or its name: a machine without a CPU
// fan header, one with seven chassis headers, a CPU fan listed second.
TEST(FanGroupsTest, GroupsFollowTheRoleOfEachControl) {
  std::vector<FanControlNames> sevenChassis;
  for (char16_t n = u'1'; n <= u'7'; ++n)
    sevenChassis.push_back({u"SYS_FAN" + std::u16string(1, n), u"Fan", kChassisFanGroup});
  sevenChassis[6].displayName = u"Seventh";
  EXPECT_TRUE(FanListOfGroup(kCpuFanGroup, sevenChassis).empty());
  const auto chassis = FanListOfGroup(kChassisFanGroup, sevenChassis);
  EXPECT_EQ(ControlsOf(chassis), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(chassis[6].displayName, u"Seventh");
  EXPECT_TRUE(FanListOfGroup(kAssistantFanGroup, sevenChassis).empty());

  const std::vector<FanControlNames> cpuSecond{{u"Pump", u"Pump", kAssistantFanGroup},
                                               {u"CPU_OPT", u"CPU_OPT", kCpuFanGroup},
                                               {u"CPU_FAN", u"CPU_FAN", kCpuFanGroup}};
  EXPECT_EQ(ControlsOf(FanListOfGroup(kCpuFanGroup, cpuSecond)), (std::vector<int>{1, 2}));
  EXPECT_EQ(ControlsOf(FanListOfGroup(kAssistantFanGroup, cpuSecond)), (std::vector<int>{0}));
}

TEST(ProfileCurveTest, ChartModeFollowsProfileGroupAndBoard) {
  struct Case {
    int profile;
    bool lastGroup;
    const char16_t* model;
    int mode;
  } cases[] = {
      {0, false, u"VKB", kChartLocked},
      {1, false, u"VKB", kChartPreset},
      {3, true, u"VKD", kChartPreset},
      {kFanOffProfile, true, u"VKB", kChartPreset},
      {kUserProfile, false, u"VKD", kChartUser},
      {kUserProfile, true, u"VKB", kChartUser},
      {kUserProfile, true, u"VKD", kChartUserFullDuty},
      {kUserProfile, true, u"VKA-GEN3 R2.0", kChartUserFullDuty},
      {kUserProfile, true, u"VKA R2", kChartUser},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChartModeFor(c.profile, c.lastGroup, c.model), c.mode)
        << c.profile << " " << c.lastGroup;
  }
}

TEST(ProfileCurveTest, FourPointCurveDropsItsStopPoint) {
  const std::vector<CurvePoint> three{{30, 51}, {55, 76}, {70, 255}};
  EXPECT_EQ(VisibleCurvePoints(three), three);
  EXPECT_EQ(VisibleCurvePoints({{30, 0}, {30, 51}, {55, 76}, {70, 255}}), three);
}

TEST(RecommendPresetsTest, PresetByModelGroupAndFirstFan) {
  const auto vkaChassis = FindRecommendPreset(u"VKA R2.0", 1, 3);
  ASSERT_TRUE(vkaChassis);
  EXPECT_EQ(vkaChassis->links[1], (weights::WeightLink{8, 40}));
  EXPECT_EQ(vkaChassis->points, (std::vector<CurvePoint>{{50, 153}, {70, 255}}));

  const auto vkbFirst = FindRecommendPreset(u"VKB", 2, 0);
  const auto vkbOther = FindRecommendPreset(u"VKB", 2, 1);
  ASSERT_TRUE(vkbFirst && vkbOther);
  EXPECT_EQ(vkbFirst->links[0], (weights::WeightLink{6, 40}));
  EXPECT_EQ(vkbOther->links[0], (weights::WeightLink{5, 50}));
  EXPECT_EQ(vkbOther->points.back(), (CurvePoint{70, 255}));

  const auto vkcCpu = FindRecommendPreset(u"VKC", 0, 0);
  ASSERT_TRUE(vkcCpu);
  EXPECT_EQ(vkcCpu->links[0], (weights::WeightLink{0, 50}));
  EXPECT_EQ(vkcCpu->points.front(), (CurvePoint{20, 51}));

  // Any other board, whatever the fan list shows.
  const auto otherAssistant = FindRecommendPreset(u"VKD", 2, 0);
  ASSERT_TRUE(otherAssistant);
  EXPECT_EQ(otherAssistant->links[2], (weights::WeightLink{10, 35}));
  EXPECT_EQ(otherAssistant->points.size(), 2u);
  EXPECT_EQ(FindRecommendPreset(u"", 1, 0)->links[1], (weights::WeightLink{6, 40}));

  // The VKA family has no recommendation for its assistant fans.
  EXPECT_FALSE(FindRecommendPreset(u"VKA", 2, 0));
  EXPECT_FALSE(FindRecommendPreset(u"VKA-GEN3 R2.0", 2, 1));
}

TEST(RecommendPresetsTest, EveryPresetsWeightsAddUpToOneHundred) {
  for (const char16_t* model : {u"VKA", u"VKB", u"VKC", u"VKD"}) {
    for (int group = 0; group < 3; ++group) {
      for (int fan = 0; fan < 2; ++fan) {
        const auto preset = FindRecommendPreset(model, group, fan);
        if (!preset) continue;
        int sum = 0;
        for (const auto& link : preset->links) sum += link.weight;
        EXPECT_EQ(sum, 100);
      }
    }
  }
}

}  // namespace
