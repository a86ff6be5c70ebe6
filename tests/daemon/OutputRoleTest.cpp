// What each output drives, from its label and chip, and the configuration's word over it.
#include "DaemonOptions.h"
#include "OutputRole.h"
#include "Placement.h"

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
  EXPECT_EQ(
      faults[0],
      "line 4: [control nct6798-isa-0290/pwm2] role: role must be cpu, chassis, pump or other");
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm6", "AIO_PUMP", ""}), FanRole::Cpu);
  // A bad role leaves the rule's answer, and the section's other keys still count.
  EXPECT_EQ(options.RoleFor({"nct6798-isa-0290/pwm2", "CHA_FAN1", ""}), FanRole::Chassis);
  EXPECT_DOUBLE_EQ(options.TuningFor("nct6798-isa-0290/pwm2").rampPerSecond, 5 * 255 / 100.0);
}

// The user's placement outranks the configuration, which outranks the label and chip.
TEST(OutputRoleTest, TheUsersPlacementOutranksEveryRule) {
  DaemonOptions options;
  options.roles["nct6798-isa-0290/pwm6"] = FanRole::Cpu;
  const OutputDescription configured{"nct6798-isa-0290/pwm6", "fan6", ""};
  const OutputDescription unlabelled{"nct6798-isa-0290/pwm2", "fan2", ""};
  const Placement pump{"AIO_PUMP", FanRole::Pump};
  struct Case {
    const OutputDescription& output;
    std::optional<Placement> placement;
    FanRole role;
    RoleSource source;
  };
  const Case cases[] = {
      {unlabelled, std::nullopt, FanRole::Chassis, RoleSource::Rule},
      {configured, std::nullopt, FanRole::Cpu, RoleSource::Rule},
      {configured, pump, FanRole::Pump, RoleSource::User},
      {unlabelled, Placement{"CPU_FAN", FanRole::Cpu}, FanRole::Cpu, RoleSource::User},
  };
  for (const Case& c : cases) {
    const ChosenRole chosen = ChooseRole(c.output, options, c.placement);
    EXPECT_EQ(chosen.role, c.role) << c.output.identity;
    EXPECT_EQ(chosen.source, c.source) << c.output.identity;
  }
  EXPECT_STREQ(RoleSourceName(RoleSource::User), "user");
  EXPECT_STREQ(RoleSourceName(RoleSource::Rule), "rule");
}

}  // namespace
}  // namespace kelvaned
