// The CPU fan's default source on fake desktops: the CPU-role temperature by the role rules,
// never the ACPI zone that happens to be read first.
#include "FanController.h"
#include "HwmonBackend.h"

#include "FakeHwmonTree.h"

#include <gtest/gtest.h>

namespace kelvaned::testing {
namespace {

FakeChip AcpiZone() { return {"acpitz", "platform", "LNXTHERM:00", {{"temp1_input", "16800"}}}; }

// An Intel workstation's CPU chip: the package and 28 cores.
FakeChip IntelCpu() {
  FakeChip cpu{"coretemp", "platform", "coretemp.0", {}};
  for (int i = 1; i <= 29; ++i) {
    const std::string n = std::to_string(i);
    cpu.attributes["temp" + n + "_input"] = std::to_string(40000 + i * 100);
    cpu.attributes["temp" + n + "_label"] =
        i == 1 ? "Package id 0" : "Core " + std::to_string(i - 2);
  }
  return cpu;
}

std::map<std::string, std::string> SourceByOutput(const Backend& backend) {
  std::map<std::string, std::string> sources;
  for (const ControlDefaults& control : DefaultsFor(backend, DaemonOptions{}))
    sources[control.identity] = control.defaultSource;
  return sources;
}

TEST(DefaultSourceTest, AmdDesktopFansFollowTctlAndTheGpuFanItsOwnChip) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  std::vector<FakeChip> chips = DesktopChips();
  chips.insert(chips.begin(), AcpiZone());
  LayOutChips(chips, {0, 1, 2, 3, 4, 5});
  auto backend = HwmonBackend::Open({});
  ASSERT_TRUE(backend) << backend.Error();
  backend.Value()->Refresh(std::chrono::milliseconds(1000));
  const std::map<std::string, std::string> sources = SourceByOutput(*backend.Value());
  ASSERT_EQ(sources.size(), 8u);
  for (const auto& [output, source] : sources) {
    if (output.rfind("amdgpu", 0) == 0)
      EXPECT_EQ(source, "amdgpu-pci-0300/temp1") << output;
    else
      EXPECT_EQ(source, "k10temp-pci-00c3/temp1") << output;
  }
}

TEST(DefaultSourceTest, IntelWorkstationFansFollowThePackageNotAZoneOrACore) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  std::vector<FakeChip> chips = DesktopChips();
  chips.erase(chips.begin() + 1);  // no k10temp
  chips.insert(chips.begin(), AcpiZone());
  chips.push_back(IntelCpu());
  LayOutChips(chips, {0, 1, 2, 3, 4, 5});
  auto backend = HwmonBackend::Open({});
  ASSERT_TRUE(backend) << backend.Error();
  backend.Value()->Refresh(std::chrono::milliseconds(1000));
  const std::map<std::string, std::string> sources = SourceByOutput(*backend.Value());
  EXPECT_EQ(sources.at("nct6798-isa-0290/pwm2"), "coretemp-isa-0000/temp1");
}

TEST(DefaultSourceTest, WithoutACpuSensorTheSocketInputOfTheBoardChipServes) {
  if (auto reason = EnterPrivateSysClass()) GTEST_SKIP() << *reason;
  std::vector<FakeChip> chips = DesktopChips();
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
