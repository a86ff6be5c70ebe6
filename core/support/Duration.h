#pragma once
// Lengths of time as people type them on a command line or in a configuration file: "90s",
// "10m", "2h", "7d", "1w", or several joined ("1h30m"). One parser for every `--since`, `for`
// and retention setting, so they all accept and refuse the same things.

#include "core/support/Expected.h"

#include <chrono>
#include <string_view>

namespace core {

// The length `text` names, in whole seconds; a bare number, an unknown unit, a negative or
// empty length or one past a hundred years gets a message saying what is wrong and what is meant.
Expected<std::chrono::seconds> ParseDuration(std::string_view text);

}  // namespace core
