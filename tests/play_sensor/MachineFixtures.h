#pragma once
// The machines the sensor scene is played on: fake hwmon chips and the board's DMI names.

#include <optional>
#include <string>
#include <vector>

#include "FakeHwmonTree.h"

namespace kelvane::machineplay {

struct MachineFixture {
  std::vector<kelvaned::testing::FakeChip> chips;
  std::string boardVendor;
  std::string boardName;
};

// "amd-desktop": an ACPI zone read first, a Super I/O chip with seven pwm outputs, k10temp, two
// NVMe drives and a GPU. "intel-44": an ACPI zone, coretemp with the package and 28 cores, a
// Super I/O chip, a drive and two memory modules, 44 temperatures in all. "no-chips": nothing.
std::optional<MachineFixture> FindMachineFixture(const std::string& name);

}  // namespace kelvane::machineplay
