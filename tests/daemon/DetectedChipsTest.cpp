// The one walk over libsensors' chips, on a fake tree: names, the configuration's labels and
// ignores, and each feature's subfeatures as both readers look them up.
#include "outside/sensorfiles/DetectedChips.h"

#include "FakeHwmonTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace kelvaned::testing {
namespace {

using sensorfiles::DetectedChip;
using sensorfiles::DetectedFeature;

const DetectedFeature* FeatureNamed(const DetectedChip& chip, const std::string& name) {
  for (const DetectedFeature& feature : chip.features)
    if (feature.name == name) return &feature;
  return nullptr;
}

TEST(DetectedChipsTest, WalksChipsFeaturesAndSubfeaturesWithTheConfigurationApplied) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  LayOutChips(DesktopChips(), {3, 1, 4, 5, 2});
  const char config[] = "chip \"nct6798-*\"\n  label fan2 \"CPU Fan\"\n  ignore temp3\n";
  std::FILE* file = fmemopen(const_cast<char*>(config), sizeof config - 1, "r");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(sensors_init(file), 0);
  std::fclose(file);

  const std::vector<DetectedChip> chips = sensorfiles::ScanDetectedChips();
  std::vector<std::string> names;
  for (const DetectedChip& chip : chips) names.push_back(chip.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names,
            (std::vector<std::string>{"amdgpu-pci-0300", "k10temp-pci-00c3", "nct6798-isa-0290",
                                      "nvme-pci-0100", "nvme-pci-0200"}));

  auto superIo = std::find_if(chips.begin(), chips.end(), [](const DetectedChip& chip) {
    return chip.name == "nct6798-isa-0290";
  });
  ASSERT_NE(superIo, chips.end());
  EXPECT_EQ(FeatureNamed(*superIo, "temp3"), nullptr);  // ignored
  const DetectedFeature* temp2 = FeatureNamed(*superIo, "temp2");
  const DetectedFeature* fan2 = FeatureNamed(*superIo, "fan2");
  const DetectedFeature* fan3 = FeatureNamed(*superIo, "fan3");
  ASSERT_TRUE(temp2 && fan2 && fan3);
  EXPECT_EQ(temp2->label, "CPUTIN");  // the driver's label
  EXPECT_EQ(fan2->label, "CPU Fan");  // the configuration's
  EXPECT_EQ(fan3->label, "fan3");     // nobody's: libsensors names it after the feature

  ASSERT_NE(temp2->Subfeature(SENSORS_SUBFEATURE_TEMP_INPUT), nullptr);
  EXPECT_STREQ(temp2->Subfeature(SENSORS_SUBFEATURE_TEMP_INPUT)->name, "temp2_input");
  ASSERT_NE(temp2->Subfeature(SENSORS_SUBFEATURE_TEMP_MAX), nullptr);
  EXPECT_STREQ(temp2->Subfeature(SENSORS_SUBFEATURE_TEMP_MAX)->name, "temp2_max");
  EXPECT_EQ(temp2->Subfeature(SENSORS_SUBFEATURE_TEMP_CRIT), nullptr);  // no such file
  EXPECT_EQ(temp2->Subfeature(SENSORS_SUBFEATURE_UNKNOWN), nullptr);
  // Every subfeature is listed with the number libsensors reads it by.
  std::vector<std::string> fanFiles;
  for (const sensors_subfeature* sub : fan3->subfeatures) {
    fanFiles.push_back(sub->name);
    EXPECT_EQ(sensors_get_subfeature(superIo->chip, fan3->feature, sub->type)->number, sub->number);
  }
  std::sort(fanFiles.begin(), fanFiles.end());
  EXPECT_EQ(fanFiles, (std::vector<std::string>{"fan3_input", "fan3_min"}));
  sensors_cleanup();
}

}  // namespace
}  // namespace kelvaned::testing
