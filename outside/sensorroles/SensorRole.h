#pragma once
// What a sensor or a hot-spot stands for on a board.

#include <array>
#include <string_view>

namespace sensorroles {

enum class SensorRole {
  Cpu,
  Motherboard,
  Vrm,
  Chipset,
  Memory,
  Pcie,
  M2,
  CpuFan,
  ChassisFan,
  Pump,
};

// The temperature roles, in the order their hot-spots are numbered on the generic board.
inline constexpr std::array<SensorRole, 7> kTemperatureRoles = {
    SensorRole::Cpu,    SensorRole::Motherboard, SensorRole::Vrm, SensorRole::Chipset,
    SensorRole::Memory, SensorRole::Pcie,        SensorRole::M2};

// The role's short English name, as a hot-spot's title shows it: "CPU", "VRM", "M.2".
std::string_view RoleName(SensorRole role);
// What a sensor in this role measures, one sentence for the information panel.
std::string_view RoleNote(SensorRole role);

}  // namespace sensorroles
