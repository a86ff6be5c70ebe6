#pragma once
// A length of time as people type it on a command line: "90s", "10m", "2h", "7d" (a bare number
// is seconds). One reader for every command that takes one.

#include "core/support/Expected.h"

#include <chrono>
#include <string_view>

namespace core {

// The duration `text` names, or a message saying what is wrong with it. Zero is refused, and so
// is anything over ten years (a typo, not a wish).
Expected<std::chrono::seconds> ParseDuration(std::string_view text);

}  // namespace core
