#pragma once
// Where the user put a fan on the board picture: the header it hangs on and what it drives. The
// user's word outranks the role rules (OutputRole.h) and is kept by the control's identity in
// the daemon's state, so it holds whatever the chips are called after a reboot.

#include "core/support/Expected.h"
#include "outside/sensorroles/FanRole.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaned {

struct Placement {
  std::string header;  // as the board prints it: "CPU_FAN", "CHA_FAN2"
  sensorroles::FanRole role = sensorroles::FanRole::Other;
  friend bool operator==(const Placement&, const Placement&) = default;
};

// A header name is a label on a picture, not a text: it fits beside a header.
constexpr std::size_t kLongestHeaderName = 32;  // characters

// The name without blanks around it; refused when blank, longer than the limit, not UTF-8, or
// holding a control character (it goes into tables, logs and the state file as one cell).
core::Expected<std::string> CheckedHeaderName(std::string_view header);

// What SetPlacement(header, role) asks for: no placement when the header is empty (the rule's
// role again, and then the role must be empty or a role word), else the header with the role
// named, or, when the role is empty, the one the header's name says ("CPU_FAN": cpu), else
// `currentRole`.
core::Expected<std::optional<Placement>> CheckedPlacement(std::string_view header,
                                                          std::string_view role,
                                                          sensorroles::FanRole currentRole);

}  // namespace kelvaned
