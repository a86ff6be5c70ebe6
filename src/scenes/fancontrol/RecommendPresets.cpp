/*
 * Picks a fan's recommended weights and curve in two steps: it first sorts the board name into a
 * family, then asks that family's table for the fan group. The VKB and VKC tables also split the
 * remaining groups by whether the selected fan is first in the list. The VKA and other tables
 * ignore the fan index. Each preset holds three weight links and two or three curve points,
 * returned by value.
 */
#include "scenes/fancontrol/RecommendPresets.h"

#include "scenes/shared/FanGroups.h"

namespace {

enum class Family { Vka, Vkb, Vkc, Other };

// Names must match whole: the three VKA names share one family, and any name not listed falls to
// Other.
Family FamilyOf(const UnicodeString& model) {
  if (model == u"VKA" || model == u"VKA R2.0" || model == u"VKA-GEN3 R2.0") return Family::Vka;
  if (model == u"VKB") return Family::Vkb;
  if (model == u"VKC") return Family::Vkc;
  return Family::Other;
}

const RecommendPreset kVkaCpuFan{{{{0, 40}, {2, 30}, {4, 30}}}, {{30, 51}, {55, 76}, {70, 255}}};

// Only the CPU and chassis groups have a preset here; any other group returns nothing.
std::optional<RecommendPreset> VkaPreset(int group) {
  if (group == kCpuFanGroup) return kVkaCpuFan;
  if (group == kChassisFanGroup) {
    return RecommendPreset{{{{1, 30}, {8, 40}, {9, 30}}}, {{50, 153}, {70, 255}}};
  }
  return std::nullopt;
}

std::optional<RecommendPreset> VkbPreset(int group, bool firstFan) {
  if (group == kCpuFanGroup) {
    return RecommendPreset{{{{0, 40}, {2, 30}, {3, 30}}}, {{30, 51}, {55, 76}, {70, 255}}};
  }
  if (group == kChassisFanGroup) {
    return RecommendPreset{{{{1, 30}, {10, 40}, {11, 30}}}, {{30, 127}, {50, 153}, {65, 255}}};
  }
  // For groups other than CPU and chassis, fanListIndex 0 picks the first table and any other
  // index picks the second.
  if (firstFan)
    return RecommendPreset{{{{6, 40}, {9, 50}, {4, 10}}}, {{20, 102}, {50, 127}, {70, 255}}};
  return RecommendPreset{{{{5, 50}, {8, 35}, {7, 15}}}, {{30, 127}, {60, 153}, {70, 255}}};
}

std::optional<RecommendPreset> VkcPreset(int group, bool firstFan) {
  if (group == kCpuFanGroup) {
    return RecommendPreset{{{{0, 50}, {2, 25}, {4, 25}}}, {{20, 51}, {45, 102}, {70, 255}}};
  }
  if (group == kChassisFanGroup) {
    return RecommendPreset{{{{1, 40}, {10, 40}, {11, 20}}}, {{30, 127}, {50, 153}, {65, 255}}};
  }
  if (firstFan)
    return RecommendPreset{{{{2, 25}, {3, 60}, {5, 15}}}, {{20, 102}, {50, 153}, {70, 255}}};
  return RecommendPreset{{{{7, 40}, {10, 30}, {9, 30}}}, {{30, 102}, {50, 127}, {70, 255}}};
}

std::optional<RecommendPreset> OtherPreset(int group) {
  if (group == kCpuFanGroup) {
    return RecommendPreset{{{{0, 40}, {2, 30}, {8, 30}}}, {{30, 51}, {55, 76}, {70, 255}}};
  }
  if (group == kChassisFanGroup) {
    return RecommendPreset{{{{1, 30}, {6, 40}, {9, 30}}}, {{30, 127}, {50, 153}, {65, 255}}};
  }
  // Every group that is neither CPU nor chassis gets this two-point preset, whatever the fan
  // index.
  return RecommendPreset{{{{7, 30}, {11, 35}, {10, 35}}}, {{50, 127}, {70, 255}}};
}

}  // namespace

std::optional<RecommendPreset> FindRecommendPreset(const UnicodeString& modelName, int fanGroup,
                                                   int fanListIndex) {
  const bool firstFan = fanListIndex == 0;
  switch (FamilyOf(modelName)) {
    case Family::Vka:
      return VkaPreset(fanGroup);
    case Family::Vkb:
      return VkbPreset(fanGroup, firstFan);
    case Family::Vkc:
      return VkcPreset(fanGroup, firstFan);
    case Family::Other:
      return OtherPreset(fanGroup);
  }
  // Reached only if FamilyOf gave a value outside the enum; every named family returns above.
  return std::nullopt;
}
