#pragma once
// Reading INI text the way the desktop API's private-profile functions do: sections and keys
// match without regard to letter case and the first occurrence wins. The window's settings and
// language files and the daemon's configuration are all read with it.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// One INI file's contents. Lines are "[section]" or "key=value"; blanks around names and values
// are dropped, a value wrapped in matching quotes loses them, and lines starting with ';' (or
// lines without '=') carry nothing.
class ProfileDocument {
 public:
  static ProfileDocument Parse(std::string_view text);
  // A missing or unreadable file reads as an empty document, as the desktop API treats it; one
  // that is there but cannot be read (a folder, a FIFO, too large) is also named on stderr.
  static ProfileDocument Load(const std::filesystem::path& path);

  // The value of `key` in the first section named `section`; null when either is missing.
  const std::string* Find(std::string_view section, std::string_view key) const;
  bool HasSection(std::string_view section) const;
  std::vector<std::string> SectionNames() const;
  // Keys of the first section named `section`, in file order; empty when it is missing.
  std::vector<std::string> KeyNames(std::string_view section) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(std::string_view name) const;

  std::vector<Section> sections_;
};

}  // namespace core
