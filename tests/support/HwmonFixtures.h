#pragma once
// The machines the tests show the program: fake hwmon trees described once, by name, for every
// test folder and for the fixture runner (kelvane-fake-hwmon). Each is laid out with
// FakeHwmonTree (tests/daemon) over /sys/class in a private mount namespace, so the daemon's
// hwmon backend and the hardware monitor library's libsensors source read it as a real machine.
//
//   amd-desktop   nct6798 (3 temperatures, 7 voltages, 7 fans and pwm outputs), k10temp Tctl,
//                 two nvme drives (Composite, Sensor 1, Sensor 2), amdgpu (edge, junction, mem,
//                 fan1, pwm1)
//   intel-44      coretemp (Package id 0, Core 0..27), nct6798 (6 temperatures, 18 voltages,
//                 7 fans), acpitz, pch_cometlake, two nvme drives: 44 temperatures
//   no-chips      no hwmon chip at all
//   failing       amd-desktop with nct6798 AUXTIN0 failing from the start and, once
//                 FailLater runs, the second drive's Sensor 1 failing too (Recover brings it back)
//   over-limits   amd-desktop with SYSTIN at 127 °C over its 80 °C limit, a voltage under its
//                 minimum and a fan under its minimum, and no alarm file raised
//   amd-fans      amd-desktop whose fans behave when FanPhysicsRunner runs them: a crossed pair,
//                 three empty headers, a pump, the GPU's fan standing in zero-rpm idle

#include "FakeHwmonTree.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvane::fixtures {

using kelvaned::testing::FakeChip;

// One attribute of one chip of a fixture: chips[chip].attributes[attribute].
struct ChipAttribute {
  std::size_t chip = 0;
  std::string attribute;
};

struct HwmonFixture {
  std::string name;
  std::vector<FakeChip> chips;
  std::vector<int> hwmonNumbers;  // hwmon<N> of each chip (not in chip order, as on a real boot)
  // Inputs that cannot be read from the first moment (the file is there, reading it fails).
  std::vector<ChipAttribute> failingFromStart;
  // Inputs that stop reading when FailLater runs and read again after Recover.
  std::vector<ChipAttribute> failingLater;
};

// The names above, in that order.
std::vector<std::string> FixtureNames();
// The fixture called `name`; nothing for an unknown name.
std::optional<HwmonFixture> FindFixture(const std::string& name);

// Lays the fixture out under /sys/class/hwmon (call EnterPrivateSysClass first); returns each
// chip's folder, in chip order.
std::vector<std::filesystem::path> LayOut(const HwmonFixture& fixture);
// Makes the failingLater inputs unreadable; Recover makes them read their values again.
void FailLater(const HwmonFixture& fixture);
void Recover(const HwmonFixture& fixture);

// libsensors' name of a chip of a fixture, as the library and the daemon print it
// ("nvme-pci-0100", "nct6798-isa-0290").
std::string ChipIdentity(const FakeChip& chip);

}  // namespace kelvane::fixtures
