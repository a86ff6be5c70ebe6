#pragma once
// What a fan output drives, as the window groups its fans: the CPU fan, a chassis fan, or
// anything else (a pump, a GPU's fan, a header nobody named). The daemon, the in-process fan
// engine and the window share this one type and this one rule, so a fan lands in the same group
// whichever of them answers.

#include <optional>
#include <string_view>

namespace sensorroles {

// The numbers are the fan service's `Role` property values; stored files and peers rely on them.
// A pump is the user's word for a fan they placed (no label rule says it): the fan service groups
// its fans as cpu, chassis and other, and shows a pump among the others.
enum class FanRole : int { Cpu = 0, Chassis = 1, Other = 2, Pump = 3 };

// "cpu", "chassis", "other" or "pump": the daemon's bus and kelvaned.conf's words for the roles.
const char* FanRoleName(FanRole role);
std::optional<FanRole> ParseFanRole(std::string_view name);
// The fan service's group for a role number: cpu, chassis, else (a pump too) other.
FanRole FanRoleFromNumber(int number);

// By label: a pump or AIO is other; "CPU Fan", "CPU_FAN", "CPU_OPT" are the CPU's;
// "Chassis Fan 1", "CHA_FAN1", "SYS_FAN2", "Case Fan", "Rear", "Front" are chassis fans. By
// chip (libsensors' chip name, "nct6798-isa-0290", or empty when unknown): a GPU's output is
// other, and an unlabelled output of a Super I/O chip (it87, nct6775 family, w83, f71, ...) is a
// chassis header. Everything else is other.
FanRole FanRoleOf(std::string_view label, std::string_view chip);

// A graphics card's chip (libsensors' chip name: amdgpu, nouveau, radeon), whose fan is its own.
bool IsGraphicsChip(std::string_view chip);

// What the name printed by a board header says it drives, for a fan the user placed on it:
// "AIO_PUMP", "W_PUMP+" a pump, "CPU_FAN" the CPU's, "CHA_FAN2", "SYS_FAN1" a chassis fan; none
// when the name says nothing ("FAN3", "OPT").
std::optional<FanRole> FanRoleOfHeader(std::string_view header);

}  // namespace sensorroles
