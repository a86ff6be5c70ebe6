/*
 * MakeNamesDistinct works on per-kind reading lists held in a three-slot array indexed by
 * KindSlot. Only names that repeat within one kind are changed, each getting " · " and a chip tag
 * numbered among chips of that name. The result is kept within 31 bytes by shortening the label,
 * never the tag, and never in the middle of a character.
 */
#include "DistinctNames.h"

#include <gtest/gtest.h>

namespace quillmon {
namespace {

// Only kind, key and name matter to the renaming, so only they are set.
SensorReading Sensor(SensorKind kind, std::string key, std::string name) {
  SensorReading reading;
  reading.kind = kind;
  reading.key = std::move(key);
  reading.name = std::move(name);
  return reading;
}

// Collects names in list order, so each expectation also checks that no reading was moved.
std::vector<std::string> Names(const std::vector<SensorReading>& sensors) {
  std::vector<std::string> names;
  for (const SensorReading& sensor : sensors) names.push_back(sensor.name);
  return names;
}

TEST(DistinctNamesTest, OnlySharedNamesGetTheirChipNumberedByChipName) {
  std::array<std::vector<SensorReading>, 3> sensors;
  sensors[KindSlot(SensorKind::Temperature)] = {
      Sensor(SensorKind::Temperature, "nvme-pci-0200/temp1", "Composite"),
      Sensor(SensorKind::Temperature, "k10temp-pci-00c3/temp1", "Tctl"),
      Sensor(SensorKind::Temperature, "nvme-pci-0100/temp1", "Composite"),
      Sensor(SensorKind::Temperature, "nvme-pci-0100/temp2", "Sensor 1"),
  };
  // Shared in one kind only: the other kind's "Composite" stays as it is.
  sensors[KindSlot(SensorKind::Fan)] = {
      Sensor(SensorKind::Fan, "nct6798-isa-0290/fan1", "fan1"),
      Sensor(SensorKind::Fan, "amdgpu-pci-0300/fan1", "fan1"),
      Sensor(SensorKind::Fan, "nct6798-isa-0290/fan2", "Composite"),
  };
  MakeNamesDistinct(sensors);
  // The number follows the chip key, not the list order: nvme-pci-0200 is listed first yet becomes
  // nvme1, and the fan tags read nct6798-0 and amdgpu0.
  EXPECT_EQ(
      Names(sensors[KindSlot(SensorKind::Temperature)]),
      (std::vector<std::string>{"Composite · nvme1", "Tctl", "Composite · nvme0", "Sensor 1"}));
  EXPECT_EQ(Names(sensors[KindSlot(SensorKind::Fan)]),
            (std::vector<std::string>{"fan1 · nct6798-0", "fan1 · amdgpu0", "Composite"}));
}

TEST(DistinctNamesTest, TheLabelIsCutToFitNeverTheChipNorInsideACharacter) {
  std::array<std::vector<SensorReading>, 3> sensors;
  // The label is 27 bytes and ends in a multi-byte character; beside a 9-byte tag it keeps only 22
  // bytes, dropping that character entirely.
  const std::string label = "Temperatur des Chipsatzes\xC3\xBC";
  sensors[KindSlot(SensorKind::Temperature)] = {
      Sensor(SensorKind::Temperature, "nvme-pci-0100/temp1", label),
      Sensor(SensorKind::Temperature, "nvme-pci-0200/temp1", label),
  };
  MakeNamesDistinct(sensors);
  const std::vector<std::string> names = Names(sensors[KindSlot(SensorKind::Temperature)]);
  for (const std::string& name : names) EXPECT_LE(name.size(), 31u) << name;
  // 31 - " · nvme0" (9 bytes) = 22 bytes of label.
  EXPECT_EQ(names[0], "Temperatur des Chipsat · nvme0");
  EXPECT_EQ(names[1], "Temperatur des Chipsat · nvme1");

  // "Temperature " is 12 bytes, followed by eight 2-byte characters, 28 bytes in all; both keys
  // name chip "a", so the tags are a0 and a1.
  const std::string umlauts =
      "Temperature \xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC";
  sensors[KindSlot(SensorKind::Temperature)] = {
      Sensor(SensorKind::Temperature, "a-x/temp1", umlauts),
      Sensor(SensorKind::Temperature, "a-y/temp1", umlauts),
  };
  MakeNamesDistinct(sensors);
  // 31 - " · a0" (6 bytes) = 25 bytes, which would end inside the seventh ü: it stops before.
  EXPECT_EQ(sensors[KindSlot(SensorKind::Temperature)][0].name,
            "Temperature \xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC \xC2\xB7 a0");
}

}  // namespace
}  // namespace quillmon
