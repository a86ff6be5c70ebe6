#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// The data files' INI format as far as the checks need it: sections, key=value lines in
// file order, ';' comments. Section and key names compare without regard to letter case.
struct IniFile {
  struct Entry {
    std::string key;
    std::string value;
  };
  std::map<std::string, std::vector<Entry>> sections;  // by lower-case section name

  const std::vector<Entry>& section(const std::string& name) const;
  std::optional<std::string> value(const std::string& section, const std::string& key) const;
};

// nullopt when the file cannot be read.
std::optional<IniFile> readIni(const std::filesystem::path& path);
