#pragma once
// What a pwm output drives, as the window groups its fans: the CPU fan, a chassis fan, or
// anything else (a pump, a GPU's fan, a header nobody named). Worked out from the output's label
// and chip; a [control <identity>] section's `role` key in kelvaned.conf overrides it.

#include "Backend.h"

#include <optional>
#include <string_view>

namespace kelvaned {

enum class OutputRole { Cpu, Chassis, Other };

// "cpu", "chassis" or "other": the bus's words for the roles.
const char* OutputRoleName(OutputRole role);
std::optional<OutputRole> ParseOutputRole(std::string_view name);

// By label: a pump or AIO is other; "CPU Fan", "CPU_FAN", "CPU_OPT" are the CPU's;
// "Chassis Fan 1", "CHA_FAN1", "SYS_FAN2", "Case Fan", "Rear", "Front" are chassis fans. By
// chip: a GPU's output is other, and an unlabelled output of a Super I/O chip (it87, nct6775
// family, w83, f71, ...) is a chassis header. Everything else is other.
OutputRole RoleOfOutput(const OutputDescription& output);

}  // namespace kelvaned
