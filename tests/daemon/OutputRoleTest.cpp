// What each output drives, from its label and chip, and the configuration's word over it.
#include "DaemonOptions.h"
#include "OutputRole.h"

#include <gtest/gtest.h>

namespace kelvaned {
namespace {

using sensorroles::FanRole;

// The chip is the identity's part before the slash: a GPU's output stays other whatever its label.
TEST(OutputRoleTest, TheIdentityGivesTheRuleItsChip) {
  EXPECT_EQ(RoleOfOutput({"nct6798-isa-0290/pwm2", "fan2", ""}), FanRole::Chassis);
  EXPECT_EQ(RoleOfOutput({"amdgpu-pci-0300/pwm1", "CPU Fan", ""}), FanRole::Other);
  EXPECT_EQ(RoleOfOutput({"kelvsim-isa-0290/pwm1", "CPU Fan", ""}), FanRole::Cpu);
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
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm6", "AIO_PUMP", ""}), FanRole::Cpu);
  // A bad role leaves the rule's answer, and the section's other keys still count.
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm2", "CHA_FAN1", ""}), FanRole::Chassis);
  EXPECT_DOUBLE_EQ(options.TuningFor("nct6798-isa-0290/pwm2").rampPerSecond, 5 * 255 / 100.0);
}

}  // namespace
}  // namespace kelvaned
