#pragma once
// Where things are in the daemon's configuration text, read the way the INI reader reads it
// (core/support/ProfileDocument: names match in any letter case, the first section of a name and
// the first key of a name in it count): the line of each section and key, so that a message can
// name it, and the lines that reader passes over without a word, so that they can be named too.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kelvaned {

class ConfigurationLines {
 public:
  static ConfigurationLines Scan(std::string_view text);

  // The line (from 1) of `key` in the counted section `section`, or of the section's header
  // when `key` is empty; 0 when neither is there.
  std::size_t LineOf(std::string_view section, std::string_view key) const;
  // One sentence per line that carries nothing, each starting "line N: ".
  const std::vector<std::string>& Ignored() const { return ignored_; }

 private:
  std::map<std::string, std::size_t> lines_;  // "section\nkey" in lower case to its line
  std::vector<std::string> ignored_;
};

}  // namespace kelvaned
