/*
 * Parses an INI file into IniFile's map of sections, each a list of key and value pairs in file
 * order, and looks values up in it with letter case ignored. readIni builds the map; section and
 * value only read it.
 */
#include "IniFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::string trim(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

const std::vector<IniFile::Entry>& IniFile::section(const std::string& name) const {
  // A missing section yields this shared empty list, so callers can loop over it without checking
  // first.
  static const std::vector<Entry> none;
  const auto it = sections.find(lower(name));
  return it == sections.end() ? none : it->second;
}

std::optional<std::string> IniFile::value(const std::string& sectionName,
                                          const std::string& key) const {
  for (const Entry& e : section(sectionName))
    if (lower(e.key) == lower(key)) return e.value;
  return std::nullopt;
}

std::optional<IniFile> readIni(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  IniFile ini;
  std::string current;
  std::string line;
  while (std::getline(in, line)) {
    line = trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      current = lower(trim(line.substr(1, line.size() - 2)));
      // Indexing the map records the section even when no key line follows it.
      ini.sections[current];
      continue;
    }
    const auto equals = line.find('=');
    if (equals == std::string::npos) continue;
    ini.sections[current].push_back({trim(line.substr(0, equals)), trim(line.substr(equals + 1))});
  }
  return ini;
}
