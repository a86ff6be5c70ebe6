/*
 * Turns a key name from a script into a virtual key code plus a shift state. The name is
 * lower-cased and its modifier prefixes are stripped. The rest is then looked up in a small table
 * of named keys, and failing that, a single letter or digit maps to its upper-case character.
 */
#include "KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "platform/TForm.h"

namespace play {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

struct KeyEntry {
  const char* name;
  unsigned short code;
};

constexpr std::array kKeys{
    KeyEntry{"return", VK_RETURN}, KeyEntry{"enter", VK_RETURN},   KeyEntry{"escape", VK_ESCAPE},
    KeyEntry{"tab", VK_TAB},       KeyEntry{"backspace", VK_BACK}, KeyEntry{"delete", VK_DELETE},
    KeyEntry{"left", VK_LEFT},     KeyEntry{"right", VK_RIGHT},    KeyEntry{"up", VK_UP},
    KeyEntry{"down", VK_DOWN},     KeyEntry{"home", VK_HOME},      KeyEntry{"end", VK_END},
    KeyEntry{"space", VK_SPACE},
};

}  // namespace

std::optional<NamedKey> ParseKeyName(std::string_view name) {
  NamedKey key;
  std::string rest = Lower(name);
  const std::array<std::pair<const char*, TShiftStateElement>, 3> modifiers{
      {{"ctrl+", ssCtrl}, {"shift+", ssShift}, {"alt+", ssAlt}}};
  // Loops until no prefix strips, so modifiers may come in any order: "Shift+Ctrl+A" sets ctrl and
  // shift, leaves "a" and gives code 'A'. The length test means a name that is only a prefix, such
  // as "ctrl+", is not stripped and then fails the lookup.
  for (bool found = true; found;) {
    found = false;
    for (const auto& [prefix, element] : modifiers) {
      if (rest.rfind(prefix, 0) == 0 && rest.size() > std::string_view(prefix).size()) {
        key.shift << element;
        rest.erase(0, std::string_view(prefix).size());
        found = true;
      }
    }
  }
  for (const auto& entry : kKeys) {
    // Several names may share a code, as "return" and "enter" both give VK_RETURN.
    if (rest == entry.name) {
      key.code = entry.code;
      return key;
    }
  }
  // A single letter or digit: its virtual key code is its upper-case character.
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    key.code = static_cast<unsigned short>(std::toupper(static_cast<unsigned char>(rest[0])));
    return key;
  }
  return std::nullopt;
}

}  // namespace play
