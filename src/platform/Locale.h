// The system's default language, as the desktop API's 16-bit language identifier.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

using LANGID = std::uint16_t;

constexpr LANGID kLangEnglishUnitedStates = 0x0409;

// The language of LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty).
// Unset, "C", "POSIX" and unknown languages give English (United States).
LANGID GetSystemDefaultLangID();

// A locale name such as "de_DE.UTF-8@euro" as a language identifier; a territory we do not know
// gives the language's main identifier, an unknown language gives English (United States).
LANGID LangIdFromLocaleName(std::string_view localeName);

}  // namespace platform
