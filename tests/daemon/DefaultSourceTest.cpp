// The fans' default source on the shared fake machines: the CPU-role temperature by the role rules,
// never the ACPI zone that happens to be read first.
#include "OutputDriver.h"
#include "HwmonBackend.h"

#include "FakeHwmonTree.h"
#include "HwmonFixtures.h"

#include <gtest/gtest.h>

namespace kelvaned::testing {
namespace {

// An ACPI thermal zone reading 16.8 °C, in hwmon's millidegrees, for a test to place ahead of the
// other chips.
FakeChip AcpiZone() { return {"acpitz", "acpi", "LNXTHERM:00", {{"temp1_input", "16800"}}}; }

// Maps each control's identity to the default source that DefaultsFor picks under default options.
std::map<std::string, std::string> SourceByOutput(const Backend& backend) {
  std::map<std::string, std::string> sources;
  for (const ControlDefaults& control : DefaultsFor(backend, DaemonOptions{}))
    sources[control.identity] = control.defaultSource;
  return sources;
}

// Lays out the named fixture, opens the hwmon backend on it and reads once before asking. A
// missing fixture or a failed open throws, which fails the calling test.
std::map<std::string, std::string> SourcesOn(const std::string& machine) {
  const auto fixture = kelvane::fixtures::FindFixture(machine);
  if (!fixture) throw std::runtime_error("no fixture " + machine);
  kelvane::fixtures::LayOut(*fixture);
  auto backend = HwmonBackend::Open({});
  if (!backend) throw std::runtime_error(backend.Error());
  backend.Value()->Refresh(std::chrono::milliseconds(1000));
  return SourceByOutput(*backend.Value());
}

TEST(DefaultSourceTest, AmdDesktopFansFollowTctlAndTheGpuFanItsOwnChip) {
  // EnterPrivateSysClass gives a reason when the private tree cannot be set up, and the test is
  // skipped with it.
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const std::map<std::string, std::string> sources = SourcesOn("amd-desktop");
  ASSERT_EQ(sources.size(), 8u);
  for (const auto& [output, source] : sources) {
    // Outputs whose identity starts with amdgpu follow the GPU's temp1, and all the others follow
    // k10temp's temp1.
    if (output.rfind("amdgpu", 0) == 0)
      EXPECT_EQ(source, "amdgpu-pci-0300/temp1") << output;
    else
      EXPECT_EQ(source, "k10temp-pci-00c3/temp1") << output;
  }
}

TEST(DefaultSourceTest, IntelWorkstationFansFollowThePackageNotAZoneOrACore) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  const std::map<std::string, std::string> sources = SourcesOn("intel-44");
  ASSERT_FALSE(sources.empty());
  for (const auto& [output, source] : sources)
    EXPECT_EQ(source, "coretemp-isa-0000/temp1") << output;
}

TEST(DefaultSourceTest, WithoutACpuSensorTheSocketInputOfTheBoardChipServes) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  std::vector<FakeChip> chips = DesktopChips();
  // Keeping only the board chip and putting the zone ahead of it leaves no CPU-role chip. The
  // choice then falls to the board chip's socket input, not to the zone that is read first.
  chips.resize(1);  // the Super I/O chip alone
  chips.insert(chips.begin(), AcpiZone());
  LayOutChips(chips, {0, 1});
  auto backend = HwmonBackend::Open({});
  ASSERT_TRUE(backend) << backend.Error();
  backend.Value()->Refresh(std::chrono::milliseconds(1000));
  // temp2 is CPUTIN.
  EXPECT_EQ(SourceByOutput(*backend.Value()).at("nct6798-isa-0290/pwm1"), "nct6798-isa-0290/temp2");
}

}  // namespace
}  // namespace kelvaned::testing
