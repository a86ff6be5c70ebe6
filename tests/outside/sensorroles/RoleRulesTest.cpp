/*
 * Checks the rules that give a temperature sensor a role from its chip name and label. MatchRole
 * judges one sensor, BestSensorFor picks one index out of a whole machine's list, and
 * ChipOfIdentity splits the chip off a stored identity. The table runs as a parameterized suite,
 * so each chip and label pair reports as its own test.
 */
#include "outside/sensorroles/RoleRules.h"

#include <gtest/gtest.h>

namespace sensorroles {
namespace {

// One table row; an empty role means MatchRole must find nothing.
struct RoleCase {
  const char* chip;
  const char* label;
  std::optional<SensorRole> role;
};

class RoleRuleTable : public ::testing::TestWithParam<RoleCase> {};

TEST_P(RoleRuleTable, GivesTheSensorItsRole) {
  const RoleCase& c = GetParam();
  // Only presence and role are compared here; other RoleMatch fields are not checked.
  const std::optional<RoleMatch> match = MatchRole(c.chip, c.label);
  // Presence is asserted first, so the role comparison below never reads an empty optional.
  ASSERT_EQ(match.has_value(), c.role.has_value()) << c.chip << " " << c.label;
  if (c.role) {
    EXPECT_EQ(match->role, *c.role) << c.chip << " " << c.label;
  }
}

INSTANTIATE_TEST_SUITE_P(
    CommonChips, RoleRuleTable,
    ::testing::Values(RoleCase{"k10temp-pci-00c3", "Tctl", SensorRole::Cpu},
                      RoleCase{"k10temp-pci-00c3", "Tdie", SensorRole::Cpu},
                      RoleCase{"k10temp-pci-00c3", "Tccd1", SensorRole::Cpu},
                      RoleCase{"zenpower-pci-00c3", "Tdie", SensorRole::Cpu},
                      RoleCase{"coretemp-isa-0000", "Package id 0", SensorRole::Cpu},
                      RoleCase{"coretemp-isa-0000", "Core 12", SensorRole::Cpu},
                      RoleCase{"cpu_thermal-virtual-0", "temp1", SensorRole::Cpu},
                      RoleCase{"nct6798-isa-0290", "CPUTIN", SensorRole::Cpu},
                      RoleCase{"nct6798-isa-0290", "PECI Agent 0 Calibration", SensorRole::Cpu},
                      RoleCase{"nct6798-isa-0290", "SYSTIN", SensorRole::Motherboard},
                      RoleCase{"nct6798-isa-0290", "AUXTIN0", SensorRole::Vrm},
                      RoleCase{"nct6798-isa-0290", "PCH_CHIP_TEMP", SensorRole::Chipset},
                      RoleCase{"asus_ec_sensors-isa-000a", "VRM", SensorRole::Vrm},
                      RoleCase{"pch_cometlake-pci-0012", "temp1", SensorRole::Chipset},
                      RoleCase{"asus_ec_sensors-isa-000a", "Chipset", SensorRole::Chipset},
                      RoleCase{"jc42-i2c-0-18", "temp1", SensorRole::Memory},
                      RoleCase{"spd5118-i2c-1-50", "temp1", SensorRole::Memory},
                      RoleCase{"amdgpu-pci-0300", "edge", SensorRole::Pcie},
                      RoleCase{"nvme-pci-0100", "Composite", SensorRole::M2},
                      // Labels that name no role: the ACPI zone, a drive's extra sensors, the
                      // GPU's hot spot, and a chip whose driver merely shares a prefix.
                      RoleCase{"acpitz-acpi-0", "temp1", std::nullopt},
                      RoleCase{"nvme-pci-0100", "Sensor 1", std::nullopt},
                      RoleCase{"amdgpu-pci-0300", "junction", std::nullopt},
                      RoleCase{"k10temperature-pci-00c3", "Tctl", std::nullopt},
                      RoleCase{"nct6798-isa-0290", "Tctl", std::nullopt},
                      // Only the label known: the drivers' own labels still match, rules for
                      // any label of a chip do not.
                      RoleCase{"", "Tctl", SensorRole::Cpu},
                      RoleCase{"", "Package id 0", SensorRole::Cpu},
                      RoleCase{"", "Composite", SensorRole::M2},
                      RoleCase{"", "temp1", std::nullopt}));

// The answer is an index into the given list. For the CPU, Tctl at index 3 outranks CPUTIN at
// index 2 even though it comes later. For M2, two equal Composite sensors tie and the first, at
// index 4, wins. With no memory sensor present the answer is nullopt.
TEST(BestSensorFor, TakesTheBestRankedThenTheFirstSeen) {
  const std::vector<NamedSensor> amdDesktop = {
      {"acpitz-acpi-0", "temp1"},   {"nct6798-isa-0290", "SYSTIN"}, {"nct6798-isa-0290", "CPUTIN"},
      {"k10temp-pci-00c3", "Tctl"}, {"nvme-pci-0100", "Composite"}, {"nvme-pci-0200", "Composite"}};
  EXPECT_EQ(BestSensorFor(SensorRole::Cpu, amdDesktop), 3u);
  EXPECT_EQ(BestSensorFor(SensorRole::Motherboard, amdDesktop), 1u);
  EXPECT_EQ(BestSensorFor(SensorRole::M2, amdDesktop), 4u);
  EXPECT_EQ(BestSensorFor(SensorRole::Memory, amdDesktop), std::nullopt);
}

// Without a driver's CPU sensor, the board's CPUTIN at index 1 is taken, while the ACPI zone alone
// gives no answer at all.
TEST(BestSensorFor, FallsBackToTheSocketSensorAndNeverToTheAcpiZone) {
  EXPECT_EQ(
      BestSensorFor(SensorRole::Cpu, {{"acpitz-acpi-0", "temp1"}, {"it8686-isa-0a40", "CPUTIN"}}),
      1u);
  EXPECT_EQ(BestSensorFor(SensorRole::Cpu, {{"acpitz-acpi-0", "temp1"}}), std::nullopt);
}

TEST(ChipOfIdentity, CutsAtTheFeature) {
  // The identity is cut before the slash; text without a slash comes back whole.
  EXPECT_EQ(ChipOfIdentity("k10temp-pci-00c3/temp1"), "k10temp-pci-00c3");
  EXPECT_EQ(ChipOfIdentity("plain"), "plain");
}

}  // namespace
}  // namespace sensorroles
