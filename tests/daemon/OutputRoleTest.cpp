// What each output drives, from its label and chip, and the configuration's word over it.
#include "DaemonOptions.h"
#include "OutputRole.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

TEST(OutputRoleTest, LabelsAndChipsSayWhatAnOutputDrives) {
  struct Case {
    const char* identity;
    const char* label;
    OutputRole role;
  };
  const Case cases[] = {
      {"nct6798-isa-0290/pwm2", "CPU Fan", OutputRole::Cpu},
      {"nct6798-isa-0290/pwm2", "CPU_FAN", OutputRole::Cpu},
      {"nct6798-isa-0290/pwm7", "CPU_OPT", OutputRole::Cpu},
      {"it8688-isa-0a40/pwm3", "CPU OPT", OutputRole::Cpu},
      {"nct6798-isa-0290/pwm1", "Chassis Fan 1", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm1", "CHA_FAN1", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm3", "SYS_FAN2", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm4", "Case Fan", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm5", "Rear", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm6", "Front", OutputRole::Chassis},
      {"nct6798-isa-0290/pwm6", "AIO_PUMP", OutputRole::Other},
      {"nct6798-isa-0290/pwm6", "CPU Pump", OutputRole::Other},
      {"nct6798-isa-0290/pwm6", "W_PUMP+", OutputRole::Other},
      {"amdgpu-pci-0300/pwm1", "fan1", OutputRole::Other},
      {"amdgpu-pci-0300/pwm1", "CPU Fan", OutputRole::Other},
      {"nouveau-pci-0100/pwm1", "pwm1", OutputRole::Other},
      {"radeon-pci-0100/pwm1", "", OutputRole::Other},
      // Unlabelled headers of a Super I/O chip are the board's chassis headers.
      {"it8792-isa-0a60/pwm2", "fan2", OutputRole::Chassis},
      {"nct6775-isa-0290/pwm10", "pwm10", OutputRole::Chassis},
      {"w83627ehf-isa-0290/pwm1", "", OutputRole::Chassis},
      {"f71882fg-isa-0a20/pwm1", "fan1", OutputRole::Chassis},
      {"thinkpad-isa-0000/pwm1", "fan1", OutputRole::Other},
      {"kelvsim-isa-0290/pwm6", "Assistant Fan 1", OutputRole::Other},
      {"dell_smm-isa-0000/pwm1", "Processor Fan", OutputRole::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoleOfOutput({c.identity, c.label, ""}), c.role) << c.identity << " " << c.label;
}

TEST(OutputRoleTest, TheConfigurationSetsAnOutputsRole) {
  DaemonOptions options;
  auto faults = ReadConfiguration(
      "[control nct6798-isa-0290/pwm6]\nrole = cpu\n[control nct6798-isa-0290/pwm2]\n"
      "role = fan\nramp = 5\n",
      options);
  ASSERT_EQ(faults.size(), 1u);
  EXPECT_EQ(faults[0],
            "line 4: [control nct6798-isa-0290/pwm2] role: role must be cpu, chassis or other");
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm6", "AIO_PUMP", ""}), OutputRole::Cpu);
  // A bad role leaves the rule's answer, and the section's other keys still count.
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm2", "CHA_FAN1", ""}), OutputRole::Chassis);
  EXPECT_DOUBLE_EQ(options.TuningFor("nct6798-isa-0290/pwm2").rampPerSecond, 5 * 255 / 100.0);
  EXPECT_EQ(ParseOutputRole("chassis"), OutputRole::Chassis);
  EXPECT_EQ(OutputRoleName(OutputRole::Other), std::string("other"));
}

}  // namespace
}  // namespace kelvaned
