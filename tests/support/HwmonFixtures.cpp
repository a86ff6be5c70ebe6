/*
 * Builds each named fake machine as FakeChip attribute sets plus the hwmon number each chip gets,
 * then writes, empties or restores files under /sys/class/hwmon. Variants start from AmdDesktop
 * and change attributes by chip index, so those indices follow AmdDesktopChips' order: 0 nct6798,
 * 1 k10temp, 2 and 3 the drives, 4 amdgpu. Each FindFixture call builds a fresh fixture, so a test
 * may change its copy. FailLater and Recover write straight into laid-out files, so LayOut must
 * run first.
 */
#include "HwmonFixtures.h"

#include "DaemonHarness.h"

#include <cstdio>

namespace kelvane::fixtures {
namespace {

namespace fs = std::filesystem;
using kelvaned::testing::WriteText;

std::string Number(int value) { return std::to_string(value); }

// Always writes tempN_input and tempN_label, and tempN_max or tempN_crit only when given; a second
// call with the same index overwrites the earlier values.
void AddTemperature(FakeChip& chip, int index, const std::string& label, int milli,
                    std::optional<int> maxMilli = std::nullopt,
                    std::optional<int> critMilli = std::nullopt) {
  const std::string base = "temp" + Number(index);
  chip.attributes[base + "_input"] = Number(milli);
  chip.attributes[base + "_label"] = label;
  if (maxMilli) chip.attributes[base + "_max"] = Number(*maxMilli);
  if (critMilli) chip.attributes[base + "_crit"] = Number(*critMilli);
}

// A Super I/O chip: temperatures with an 80 °C limit, voltages in0.. with limits around their
// value and alarm files, fans with a 200 rpm minimum and their pwm outputs.
FakeChip SuperIo(const std::vector<std::string>& temperatureLabels, int voltages, int fans) {
  FakeChip chip{"nct6798", "platform", "nct6775.656", {}};
  for (std::size_t i = 0; i < temperatureLabels.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    // Temperatures rise 2 °C per index from 32 °C: SYSTIN (temp1) reads 32000, AUXTIN0 (temp3)
    // 36000.
    AddTemperature(chip, index, temperatureLabels[i], 30000 + index * 2000, 80000);
    chip.attributes["temp" + Number(index) + "_alarm"] = "0";
  }
  for (int i = 0; i < voltages; ++i) {
    const std::string base = "in" + Number(i);
    // Each voltage sits 150 mV above the last, with limits 100 mV either side: in2 is 1200
    // (1100..1300).
    const int millivolts = 900 + i * 150;
    chip.attributes[base + "_input"] = Number(millivolts);
    chip.attributes[base + "_min"] = Number(millivolts - 100);
    chip.attributes[base + "_max"] = Number(millivolts + 100);
    chip.attributes[base + "_alarm"] = "0";
  }
  for (int i = 1; i <= fans; ++i) {
    const std::string n = Number(i);
    // Fan i reads 800 + 50·i rpm and its pwm i holds 100 + i, so fan3 reads 950 and pwm3 holds
    // 103; odd outputs get enable "5", even ones "2".
    chip.attributes["fan" + n + "_input"] = Number(800 + i * 50);
    chip.attributes["fan" + n + "_min"] = "200";
    chip.attributes["fan" + n + "_alarm"] = "0";
    chip.attributes["pwm" + n] = Number(100 + i);
    chip.attributes["pwm" + n + "_enable"] = i % 2 ? "5" : "2";
  }
  return chip;
}

FakeChip NvmeDrive(const std::string& pciDevice, int composite) {
  FakeChip drive{"nvme", "pci", pciDevice, {}};
  AddTemperature(drive, 1, "Composite", composite, 81850, 84850);
  drive.attributes["temp1_min"] = "-273150";
  drive.attributes["temp1_alarm"] = "0";
  AddTemperature(drive, 2, "Sensor 1", composite + 2000, 65261850);
  AddTemperature(drive, 3, "Sensor 2", composite - 3000, 65261850);
  return drive;
}

std::vector<FakeChip> AmdDesktopChips() {
  FakeChip cpu{"k10temp", "pci", "0000:00:18.3", {}};
  AddTemperature(cpu, 1, "Tctl", 45000);
  FakeChip gpu{"amdgpu", "pci", "0000:03:00.0", {}};
  AddTemperature(gpu, 1, "edge", 52000, std::nullopt, 100000);
  AddTemperature(gpu, 2, "junction", 56000, std::nullopt, 110000);
  AddTemperature(gpu, 3, "mem", 60000, std::nullopt, 105000);
  gpu.attributes["in0_input"] = "806";
  gpu.attributes["in0_label"] = "vddgfx";
  gpu.attributes["fan1_input"] = "1100";
  gpu.attributes["fan1_min"] = "0";
  gpu.attributes["fan1_max"] = "3300";
  gpu.attributes["pwm1"] = "90";
  gpu.attributes["pwm1_enable"] = "2";
  return {SuperIo({"SYSTIN", "CPUTIN", "AUXTIN0"}, 7, 7), cpu, NvmeDrive("0000:01:00.0", 38850),
          NvmeDrive("0000:02:00.0", 41850), gpu};
}

// hwmonNumbers follows the chip order: nct6798 becomes hwmon3, k10temp hwmon1, the drives hwmon4
// and hwmon5, amdgpu hwmon2.
HwmonFixture AmdDesktop() { return {"amd-desktop", AmdDesktopChips(), {3, 1, 4, 5, 2}, {}, {}}; }

// The amd-desktop with fans that behave (FanPhysicsRunner.h has them): the files start as that
// machine would show them, the empty headers and the idling GPU fan at 0 rpm.
HwmonFixture AmdFans() {
  HwmonFixture fixture = AmdDesktop();
  fixture.name = "amd-fans";
  FakeChip& superIo = fixture.chips[0];
  // Headers 4, 6 and 7 hold no fan, so their tachs start at 0 rpm.
  for (const char* empty : {"fan4_input", "fan6_input", "fan7_input"})
    superIo.attributes[empty] = "0";
  FakeChip& gpu = fixture.chips[4];
  gpu.attributes["fan1_input"] = "0";
  gpu.attributes["pwm1"] = "0";
  return fixture;
}

HwmonFixture Intel44() {
  FakeChip cpu{"coretemp", "platform", "coretemp.0", {}};
  AddTemperature(cpu, 1, "Package id 0", 48000, 80000, 100000);
  for (int core = 0; core < 28; ++core)
    AddTemperature(cpu, core + 2, "Core " + Number(core), 40000 + (core % 7) * 1000, 80000, 100000);
  FakeChip acpi{"acpitz", "acpi", "LNXTHERM:00", {}};
  AddTemperature(acpi, 1, "temp1", 27800, std::nullopt, 119000);
  AddTemperature(acpi, 2, "temp2", 29800, std::nullopt, 119000);
  FakeChip pch{"pch_cometlake", "pci", "0000:00:12.0", {}};
  AddTemperature(pch, 1, "temp1", 51000);
  // 29 + 6 + 2 + 1 + 3 + 3 = 44 temperatures.
  std::vector<FakeChip> chips = {
      cpu,
      SuperIo({"SYSTIN", "CPUTIN", "AUXTIN0", "AUXTIN1", "AUXTIN2", "AUXTIN3"}, 18, 7),
      acpi,
      pch,
      NvmeDrive("0000:01:00.0", 36850),
      NvmeDrive("0000:02:00.0", 39850)};
  return {"intel-44", chips, {4, 2, 0, 1, 5, 3}, {}, {}};
}

HwmonFixture Failing() {
  HwmonFixture fixture = AmdDesktop();
  fixture.name = "failing";
  fixture.failingFromStart = {{0, "temp3_input"}};  // nct6798 AUXTIN0
  // Chip 3 is laid out as hwmon5, so FailLater empties /sys/class/hwmon/hwmon5/temp2_input.
  fixture.failingLater = {{3, "temp2_input"}};      // the second drive's Sensor 1
  return fixture;
}

HwmonFixture OverLimits() {
  HwmonFixture fixture = AmdDesktop();
  fixture.name = "over-limits";
  FakeChip& superIo = fixture.chips[0];
  superIo.attributes["temp1_input"] = "127000";  // SYSTIN, limit 80 °C
  // in2's maximum stays 1300, so only the raised minimum puts 1100 out of range; every alarm file
  // keeps "0".
  superIo.attributes["in2_input"] = "1100";      // under its 1150 mV minimum
  superIo.attributes["in2_min"] = "1150";
  superIo.attributes["fan3_input"] = "150";  // minimum 200 rpm
  return fixture;
}

fs::path AttributeFile(const HwmonFixture& fixture, const ChipAttribute& where) {
  // The chip's hwmon number, not its index, names the folder; at() throws std::out_of_range for an
  // index beyond hwmonNumbers.
  return fs::path("/sys/class/hwmon") / ("hwmon" + Number(fixture.hwmonNumbers.at(where.chip))) /
         where.attribute;
}

// A sysfs input whose driver fails the read: the file is there, reading it gives nothing.
void MakeUnreadable(const HwmonFixture& fixture, const std::vector<ChipAttribute>& inputs) {
  for (const ChipAttribute& input : inputs) WriteText(AttributeFile(fixture, input), "");
}

}  // namespace

std::vector<std::string> FixtureNames() {
  // A separate list from FindFixture's branches, so a new fixture needs its name here and a branch
  // there.
  return {"amd-desktop", "intel-44", "no-chips", "failing", "over-limits", "amd-fans"};
}

std::optional<HwmonFixture> FindFixture(const std::string& name) {
  if (name == "amd-desktop") return AmdDesktop();
  if (name == "intel-44") return Intel44();
  if (name == "no-chips") return HwmonFixture{"no-chips", {}, {}, {}, {}};
  if (name == "failing") return Failing();
  if (name == "over-limits") return OverLimits();
  if (name == "amd-fans") return AmdFans();
  return std::nullopt;
}

std::vector<fs::path> LayOut(const HwmonFixture& fixture) {
  // Created first, so the class folder exists even for no-chips.
  fs::create_directories("/sys/class/hwmon");
  std::vector<fs::path> folders =
      kelvaned::testing::LayOutChips(fixture.chips, fixture.hwmonNumbers);
  // Runs after the chips are written, so emptying the failing inputs is the last write to those
  // files.
  MakeUnreadable(fixture, fixture.failingFromStart);
  return folders;
}

void FailLater(const HwmonFixture& fixture) { MakeUnreadable(fixture, fixture.failingLater); }

void Recover(const HwmonFixture& fixture) {
  // Writes back the value the fixture was described with plus a newline, not any value written to
  // the file in between.
  for (const ChipAttribute& input : fixture.failingLater)
    WriteText(AttributeFile(fixture, input),
              fixture.chips.at(input.chip).attributes.at(input.attribute) + "\n");
}

std::string ChipIdentity(const FakeChip& chip) {
  char text[64];
  if (chip.subsystem == "pci") {
    unsigned domain = 0, bus = 0, slot = 0, function = 0;
    // The hex "domain:bus:slot.function" packs as bus·256 + slot·8 + function: 0000:01:00.0 gives
    // 0x0100 and "nvme-pci-0100"; the domain is read but unused, and fields sscanf cannot read
    // stay 0.
    std::sscanf(chip.device.c_str(), "%x:%x:%x.%x", &domain, &bus, &slot, &function);
    std::snprintf(text, sizeof text, "%s-pci-%04x", chip.name.c_str(),
                  (bus << 8) | (slot << 3) | function);
  } else if (chip.subsystem == "platform") {
    unsigned address = 0;
    const auto dot = chip.device.rfind('.');
    // The number after the last dot is read as decimal and printed as hex: nct6775.656 gives
    // 0x290, "nct6798-isa-0290"; with no dot the address stays 0.
    if (dot != std::string::npos) address = std::stoul(chip.device.substr(dot + 1));
    std::snprintf(text, sizeof text, "%s-isa-%04x", chip.name.c_str(), address);
  } else {
    // Any other subsystem ends in 0: acpitz gives "acpitz-acpi-0".
    std::snprintf(text, sizeof text, "%s-%s-0", chip.name.c_str(), chip.subsystem.c_str());
  }
  return text;
}

}  // namespace kelvane::fixtures
