// Key names of the scenario player's "key" command ("Return", "ctrl+a", "BackSpace", ...).
#pragma once

#include <optional>
#include <string_view>

#include "platform/Types.h"

namespace play {

struct NamedKey {
  unsigned short code = 0;  // virtual key code
  TShiftState shift;
};

// Letter case is ignored; modifiers "ctrl+", "shift+", "alt+" may prefix the name.
std::optional<NamedKey> ParseKeyName(std::string_view name);

}  // namespace play
