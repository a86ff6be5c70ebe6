// What each fan output drives, from its label and chip: the one rule the daemon, the in-process
// fan engine (which knows no chip) and the window share.
#include "outside/sensorroles/FanRole.h"

#include <gtest/gtest.h>

namespace sensorroles {
namespace {

TEST(FanRoleTest, LabelsAndChipsSayWhatAFanDrives) {
  struct Case {
    const char* chip;
    const char* label;
    FanRole role;
  };
  const Case cases[] = {
      // The demo boards' names, as the simulated daemon's chip and as the engine (no chip) see
      // them.
      {"kelvsim-isa-0290", "CPU Fan", FanRole::Cpu},
      {"", "CPU Fan", FanRole::Cpu},
      {"kelvsim-isa-0290", "Chassis Fan 4", FanRole::Chassis},
      {"", "Chassis Fan 2", FanRole::Chassis},
      {"kelvsim-isa-0290", "Assistant Fan 1", FanRole::Other},
      {"", "Assistant Fan 2", FanRole::Other},
      // Real chips' labels.
      {"nct6798-isa-0290", "CPU_FAN", FanRole::Cpu},
      {"nct6798-isa-0290", "CPU_OPT", FanRole::Cpu},
      {"it8688-isa-0a40", "CPU OPT", FanRole::Cpu},
      {"nct6798-isa-0290", "CHA_FAN1", FanRole::Chassis},
      {"nct6798-isa-0290", "SYS_FAN2", FanRole::Chassis},
      {"nct6798-isa-0290", "Case Fan", FanRole::Chassis},
      {"nct6798-isa-0290", "Rear", FanRole::Chassis},
      {"nct6798-isa-0290", "Front", FanRole::Chassis},
      {"nct6798-isa-0290", "AIO_PUMP", FanRole::Other},
      {"nct6798-isa-0290", "CPU Pump", FanRole::Other},
      {"nct6798-isa-0290", "W_PUMP+", FanRole::Other},
      {"amdgpu-pci-0300", "fan1", FanRole::Other},
      {"amdgpu-pci-0300", "CPU Fan", FanRole::Other},
      {"nouveau-pci-0100", "pwm1", FanRole::Other},
      {"radeon-pci-0100", "", FanRole::Other},
      // A header nobody named: a Super I/O chip's is a chassis header, anyone else's is other.
      {"nct6798-isa-0290", "fan3", FanRole::Chassis},
      {"it8792-isa-0a60", "fan2", FanRole::Chassis},
      {"nct6775-isa-0290", "pwm10", FanRole::Chassis},
      {"w83627ehf-isa-0290", "", FanRole::Chassis},
      {"f71882fg-isa-0a20", "fan1", FanRole::Chassis},
      {"", "fan1", FanRole::Other},
      {"thinkpad-isa-0000", "fan1", FanRole::Other},
      {"dell_smm-isa-0000", "Processor Fan", FanRole::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FanRoleOf(c.label, c.chip), c.role) << c.chip << " " << c.label;
}

// The bus's words and the fan service's numbers are what stored files and peers hold.
TEST(FanRoleTest, WordsAndNumbersKeepTheirValues) {
  const std::pair<FanRole, const char*> words[] = {{FanRole::Cpu, "cpu"},
                                                   {FanRole::Chassis, "chassis"},
                                                   {FanRole::Other, "other"},
                                                   {FanRole::Pump, "pump"}};
  for (const auto& [role, word] : words) {
    EXPECT_STREQ(FanRoleName(role), word);
    EXPECT_EQ(ParseFanRole(word), role);
  }
  EXPECT_EQ(ParseFanRole("fan"), std::nullopt);
  EXPECT_EQ(ParseFanRole("CPU"), std::nullopt);
  EXPECT_EQ(FanRoleFromNumber(0), FanRole::Cpu);
  EXPECT_EQ(FanRoleFromNumber(1), FanRole::Chassis);
  EXPECT_EQ(FanRoleFromNumber(2), FanRole::Other);
  // The fan service's groups have no pump: it shows among the others.
  EXPECT_EQ(FanRoleFromNumber(static_cast<int>(FanRole::Pump)), FanRole::Other);
  EXPECT_EQ(FanRoleFromNumber(7), FanRole::Other);
  EXPECT_EQ(FanRoleFromNumber(-1), FanRole::Other);
}

// A header's printed name, for a fan the user placed on it; a pump here is a pump.
TEST(FanRoleTest, AHeadersNameSaysWhatTheFanOnItDrivesOrNothing) {
  const std::pair<const char*, std::optional<FanRole>> headers[] = {
      {"CPU_FAN", FanRole::Cpu},      {"CPU_OPT", FanRole::Cpu},
      {"CHA_FAN2", FanRole::Chassis}, {"SYS_FAN1", FanRole::Chassis},
      {"AIO_PUMP", FanRole::Pump},    {"W_PUMP+", FanRole::Pump},
      {"PUMP", FanRole::Pump},        {"FAN3", std::nullopt},
      {"OPT", std::nullopt},          {"", std::nullopt}};
  for (const auto& [header, role] : headers) EXPECT_EQ(FanRoleOfHeader(header), role) << header;
}

}  // namespace
}  // namespace sensorroles
