/*
 * Builds named fake machines for the sensor scenarios, each a list of `FakeChip` attribute sets
 * plus a vendor and a board name. `FindMachineFixture` is the only way out of this file: it maps a
 * fixture name to a freshly built machine, or to `std::nullopt` for any name it does not know. The
 * helpers above it fill in chips: an ACPI thermal zone, and numbered `tempN_input`/`tempN_label`
 * pairs.
 */
#include "MachineFixtures.h"

namespace kelvane::machineplay {
namespace {

using kelvaned::testing::FakeChip;

FakeChip AcpiZone() { return {"acpitz", "platform", "LNXTHERM:00", {{"temp1_input", "16800"}}}; }

// Temperatures temp<first>... of `chip` with these labels, each a little warmer than the last.
void AddTemperatures(FakeChip& chip, const std::vector<std::string>& labels, int firstMilli) {
  // Numbering starts at 1 and each reading is 500 millidegrees above the last. For example, 29
  // labels from 52000 give temp1 = 52000 and temp29 = 52000 + 28*500 = 66000.
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    chip.attributes["temp" + n + "_input"] = std::to_string(firstMilli + static_cast<int>(i) * 500);
    chip.attributes["temp" + n + "_label"] = labels[i];
  }
}

MachineFixture AmdDesktop() {
  MachineFixture machine{kelvaned::testing::DesktopChips(), "Orbis Systems", "ORB-B650 Creator"};
  // The thermal zone goes in front of the desktop chips, so it is the first chip listed.
  machine.chips.insert(machine.chips.begin(), AcpiZone());
  return machine;
}

MachineFixture IntelWorkstation() {
  FakeChip cpu{"coretemp", "platform", "coretemp.0", {}};
  std::vector<std::string> cpuLabels = {"Package id 0"};
  // One package label plus cores 0 to 27 makes 29 temperatures on this chip.
  for (int core = 0; core < 28; ++core) cpuLabels.push_back("Core " + std::to_string(core));
  AddTemperatures(cpu, cpuLabels, 52000);
  FakeChip superIo{"nct6798", "platform", "nct6775.656", {}};
  AddTemperatures(superIo,
                  {"SYSTIN", "CPUTIN", "AUXTIN0", "AUXTIN1", "AUXTIN2", "AUXTIN3", "PECI Agent 0",
                   "PCH_CHIP_CPU_MAX_TEMP", "PCH_CHIP_TEMP"},
                  31000);
  // The five fans read 760 to 1000 rpm in steps of 60. Each has the same pwm value and enable
  // mode.
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    superIo.attributes["fan" + n + "_input"] = std::to_string(700 + i * 60);
    superIo.attributes["pwm" + n] = "128";
    superIo.attributes["pwm" + n + "_enable"] = "5";
  }
  FakeChip nvme{"nvme", "pci", "0000:01:00.0", {}};
  AddTemperatures(nvme, {"Composite", "Sensor 1", "Sensor 2"}, 40850);
  FakeChip dimm0{"jc42", "i2c", "0-0018", {{"temp1_input", "36250"}}};
  FakeChip dimm1{"jc42", "i2c", "0-0019", {{"temp1_input", "36750"}}};
  return {
      {AcpiZone(), cpu, superIo, nvme, dimm0, dimm1}, "Tessera Computing", "TX-W790 Workstation"};
}

}  // namespace

std::optional<MachineFixture> FindMachineFixture(const std::string& name) {
  if (name == "amd-desktop") return AmdDesktop();
  if (name == "intel-44") return IntelWorkstation();
  // This machine has no chips at all, only its vendor and board.
  if (name == "no-chips") return MachineFixture{{}, "Orbis Systems", "ORB-A320M Basic"};
  return std::nullopt;
}

}  // namespace kelvane::machineplay
