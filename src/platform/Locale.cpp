/*
 * Maps a POSIX locale name to a desktop language identifier with two linear lookups: first the
 * full language_TERRITORY key against the territory table, then the language alone against the
 * language table, falling back to English (United States). The system default takes the first
 * non-empty locale variable in priority order and maps it the same way.
 */
#include "platform/Locale.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace platform {
namespace {

// Codes are matched exactly in lower case, so the name's language part is lowered before the
// search.
struct LanguageEntry {
  std::string_view language;  // ISO 639 code, lower case
  LANGID mainId;              // the identifier used when the territory is unknown
};

struct TerritoryEntry {
  std::string_view locale;  // language_TERRITORY
  LANGID id;
};

constexpr std::array kLanguages{
    LanguageEntry{"ar", 0x0401}, LanguageEntry{"bg", 0x0402}, LanguageEntry{"ca", 0x0403},
    LanguageEntry{"zh", 0x0804}, LanguageEntry{"cs", 0x0405}, LanguageEntry{"da", 0x0406},
    LanguageEntry{"de", 0x0407}, LanguageEntry{"el", 0x0408}, LanguageEntry{"en", 0x0409},
    LanguageEntry{"es", 0x0C0A}, LanguageEntry{"fi", 0x040B}, LanguageEntry{"fr", 0x040C},
    LanguageEntry{"he", 0x040D}, LanguageEntry{"hu", 0x040E}, LanguageEntry{"is", 0x040F},
    LanguageEntry{"it", 0x0410}, LanguageEntry{"ja", 0x0411}, LanguageEntry{"ko", 0x0412},
    LanguageEntry{"nl", 0x0413}, LanguageEntry{"nb", 0x0414}, LanguageEntry{"no", 0x0414},
    LanguageEntry{"nn", 0x0814}, LanguageEntry{"pl", 0x0415}, LanguageEntry{"pt", 0x0416},
    LanguageEntry{"ro", 0x0418}, LanguageEntry{"ru", 0x0419}, LanguageEntry{"hr", 0x041A},
    LanguageEntry{"sk", 0x041B}, LanguageEntry{"sq", 0x041C}, LanguageEntry{"sv", 0x041D},
    LanguageEntry{"th", 0x041E}, LanguageEntry{"tr", 0x041F}, LanguageEntry{"id", 0x0421},
    LanguageEntry{"uk", 0x0422}, LanguageEntry{"be", 0x0423}, LanguageEntry{"sl", 0x0424},
    LanguageEntry{"et", 0x0425}, LanguageEntry{"lv", 0x0426}, LanguageEntry{"lt", 0x0427},
    LanguageEntry{"vi", 0x042A}, LanguageEntry{"ms", 0x043E}, LanguageEntry{"sr", 0x081A},
};

// Territories whose identifier differs from the language's main one.
constexpr std::array kTerritories{
    TerritoryEntry{"zh_TW", 0x0404}, TerritoryEntry{"zh_CN", 0x0804},
    TerritoryEntry{"zh_HK", 0x0C04}, TerritoryEntry{"zh_SG", 0x1004},
    TerritoryEntry{"zh_MO", 0x1404}, TerritoryEntry{"de_CH", 0x0807},
    TerritoryEntry{"de_AT", 0x0C07}, TerritoryEntry{"de_LU", 0x1007},
    TerritoryEntry{"de_LI", 0x1407}, TerritoryEntry{"en_GB", 0x0809},
    TerritoryEntry{"en_AU", 0x0C09}, TerritoryEntry{"en_CA", 0x1009},
    TerritoryEntry{"en_NZ", 0x1409}, TerritoryEntry{"en_IE", 0x1809},
    TerritoryEntry{"en_ZA", 0x1C09}, TerritoryEntry{"en_IN", 0x4009},
    TerritoryEntry{"es_MX", 0x080A}, TerritoryEntry{"es_AR", 0x2C0A},
    TerritoryEntry{"es_CO", 0x240A}, TerritoryEntry{"es_CL", 0x340A},
    TerritoryEntry{"es_US", 0x540A}, TerritoryEntry{"fr_BE", 0x080C},
    TerritoryEntry{"fr_CA", 0x0C0C}, TerritoryEntry{"fr_CH", 0x100C},
    TerritoryEntry{"fr_LU", 0x140C}, TerritoryEntry{"it_CH", 0x0810},
    TerritoryEntry{"nl_BE", 0x0813}, TerritoryEntry{"pt_BR", 0x0416},
    TerritoryEntry{"pt_PT", 0x0816}, TerritoryEntry{"sv_FI", 0x081D},
    TerritoryEntry{"ar_EG", 0x0C01}, TerritoryEntry{"ru_MD", 0x0819},
};

// Casting each byte to unsigned char before tolower keeps bytes above 127 from reaching it as
// negative values, which it does not accept.
std::string LowerAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

// LC_ALL outranks LC_MESSAGES, which outranks LANG; a variable set to the empty string counts as
// unset and the search moves on.
const char* FirstSetVariable() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

LANGID LangIdFromLocaleName(std::string_view localeName) {
  // "language[_territory][.codeset][@modifier]"
  const std::string_view base = localeName.substr(0, localeName.find_first_of(".@"));
  const std::size_t underscore = base.find('_');
  // With no underscore the whole base is the language: "fr" gives "fr" and an empty territory.
  const std::string language = LowerAscii(base.substr(0, underscore));
  const std::string territory = underscore == std::string_view::npos
                                    ? std::string()
                                    : UpperAscii(base.substr(underscore + 1));

  // Input case is normalised, so "EN_gb" builds "en_GB" and matches its row; "de_DE" finds no row
  // and falls through to the language row for "de".
  if (!territory.empty()) {
    const std::string key = language + "_" + territory;
    for (const auto& entry : kTerritories)
      if (entry.locale == key) return entry.id;
  }
  for (const auto& entry : kLanguages)
    if (entry.language == language) return entry.mainId;
  // "C" and "POSIX" lower to "c" and "posix", which no row has, so they end here, as does an empty
  // name.
  return kLangEnglishUnitedStates;
}

LANGID GetSystemDefaultLangID() {
  const char* locale = FirstSetVariable();
  return locale == nullptr ? kLangEnglishUnitedStates : LangIdFromLocaleName(locale);
}

}  // namespace platform
