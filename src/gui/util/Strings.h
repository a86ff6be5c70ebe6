// Conversions between the 8-bit texts of outside libraries and the wide texts of the windows.
#pragma once

#include <string_view>

#include "platform/Types.h"

namespace gs {

// ANSI (UTF-8, the system code page) to wide text. Any length converts; malformed bytes become
// U+FFFD.
UnicodeString ToWide(std::string_view ansi);

}  // namespace gs
