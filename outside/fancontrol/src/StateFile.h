#pragma once
// The text form of the service's state file:
//   fancontrol-state 1
//   control <index> display "<name>" profile <0..4> ecmode <0|1> fanstop <0|1>
//   curve <index> <temperature> <duty> ...          (3 or 4 points)
//   weights <index> <percent> ...                   (one per temperature source)
//   end
// Controls not listed keep their defaults; the closing "end" tells a whole file from a cut one.

#include "Expected.h"
#include "ServiceState.h"

#include <string>
#include <string_view>

namespace fancontrol {

std::string FormatState(const ServiceState& state);

// The state the text describes on top of DefaultState(); a failure names the line and the fault.
outside::Expected<ServiceState> ParseState(std::string_view text);

}  // namespace fancontrol
