#include "RoleRules.h"

#include <array>

namespace sensorroles {
namespace {

enum class LabelIs { Exactly, StartsWith, Anything };

struct RoleRule {
  std::string_view chip;  // the driver's chip name, ending in '_' for a family; empty: any chip
  LabelIs compare;
  std::string_view label;
  SensorRole role;
  int rank;
};

// The drivers' labels for the common desktop chips. Ranks: the processor's own die sensor
// before its control value (Tctl carries an offset on some processors), both before what the
// board's monitoring chip measures at the socket, and a single core last.
constexpr std::array kRules = {
    RoleRule{"k10temp", LabelIs::Exactly, "Tdie", SensorRole::Cpu, 0},
    RoleRule{"k10temp", LabelIs::Exactly, "Tctl", SensorRole::Cpu, 1},
    RoleRule{"k10temp", LabelIs::StartsWith, "Tccd", SensorRole::Cpu, 3},
    RoleRule{"zenpower", LabelIs::Exactly, "Tdie", SensorRole::Cpu, 0},
    RoleRule{"zenpower", LabelIs::Exactly, "Tctl", SensorRole::Cpu, 1},
    RoleRule{"coretemp", LabelIs::Exactly, "Package id 0", SensorRole::Cpu, 0},
    RoleRule{"coretemp", LabelIs::StartsWith, "Core ", SensorRole::Cpu, 5},
    RoleRule{"cpu_thermal", LabelIs::Anything, "", SensorRole::Cpu, 1},
    RoleRule{"", LabelIs::StartsWith, "PECI Agent 0", SensorRole::Cpu, 2},
    RoleRule{"asus_ec_sensors", LabelIs::Exactly, "CPU", SensorRole::Cpu, 2},
    RoleRule{"", LabelIs::Exactly, "CPUTIN", SensorRole::Cpu, 4},
    RoleRule{"", LabelIs::Exactly, "SYSTIN", SensorRole::Motherboard, 0},
    RoleRule{"asus_ec_sensors", LabelIs::Exactly, "Motherboard", SensorRole::Motherboard, 0},
    RoleRule{"asus_ec_sensors", LabelIs::Exactly, "VRM", SensorRole::Vrm, 0},
    // The first auxiliary input sits by the regulators on most boards with these chips.
    RoleRule{"", LabelIs::Exactly, "AUXTIN0", SensorRole::Vrm, 2},
    RoleRule{"", LabelIs::Exactly, "PCH_CHIP_TEMP", SensorRole::Chipset, 0},
    RoleRule{"", LabelIs::Exactly, "PCH_CHIP_CPU_MAX_TEMP", SensorRole::Chipset, 1},
    RoleRule{"asus_ec_sensors", LabelIs::Exactly, "Chipset", SensorRole::Chipset, 0},
    // Intel's PCH thermal driver names its chip by generation: pch_cometlake, pch_skylake, ...
    RoleRule{"pch_", LabelIs::Anything, "", SensorRole::Chipset, 1},
    RoleRule{"jc42", LabelIs::Anything, "", SensorRole::Memory, 0},
    RoleRule{"spd5118", LabelIs::Anything, "", SensorRole::Memory, 0},
    RoleRule{"amdgpu", LabelIs::Exactly, "edge", SensorRole::Pcie, 0},
    RoleRule{"nouveau", LabelIs::Anything, "", SensorRole::Pcie, 1},
    RoleRule{"radeon", LabelIs::Anything, "", SensorRole::Pcie, 1},
    RoleRule{"nvme", LabelIs::Exactly, "Composite", SensorRole::M2, 0},
};

// "k10temp-pci-00c3" names chip k10temp; so does "k10temp". "pch_" names every chip of the
// family.
bool ChipIs(std::string_view chip, std::string_view driver) {
  if (chip.substr(0, driver.size()) != driver) return false;
  if (driver.back() == '_') return true;
  return chip.size() == driver.size() || chip[driver.size()] == '-';
}

bool Applies(const RoleRule& rule, std::string_view chip, std::string_view label) {
  const bool chipKnown = !chip.empty();
  if (chipKnown && !rule.chip.empty() && !ChipIs(chip, rule.chip)) return false;
  switch (rule.compare) {
    case LabelIs::Exactly:
      return label == rule.label;
    case LabelIs::StartsWith:
      return label.substr(0, rule.label.size()) == rule.label;
    case LabelIs::Anything:
      return chipKnown;
  }
  return false;
}

}  // namespace

std::optional<RoleMatch> MatchRole(std::string_view chip, std::string_view label) {
  for (const RoleRule& rule : kRules)
    if (Applies(rule, chip, label)) return RoleMatch{rule.role, rule.rank};
  return std::nullopt;
}

std::optional<std::size_t> BestSensorFor(SensorRole role, const std::vector<NamedSensor>& sensors) {
  std::optional<std::size_t> best;
  int bestRank = 0;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    const std::optional<RoleMatch> match = MatchRole(sensors[i].chip, sensors[i].label);
    if (!match || match->role != role) continue;
    if (!best || match->rank < bestRank) {
      best = i;
      bestRank = match->rank;
    }
  }
  return best;
}

std::string ChipOfIdentity(std::string_view identity) {
  return std::string(identity.substr(0, identity.find('/')));
}

}  // namespace sensorroles
