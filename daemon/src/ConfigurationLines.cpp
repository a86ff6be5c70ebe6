/*
 * Walks the text line by line under the reader's rules: a leading byte order mark is dropped, each
 * line is trimmed, and blank, ';' and '#' lines are skipped. Section and key names go lower-cased
 * into one map of first lines, and each line the reader would pass over without effect gets a
 * sentence in ignored_. A key line counts only under the first section of its name, and only the
 * first time it appears there.
 */
#include "ConfigurationLines.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace kelvaned {
namespace {

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  // Example: "  a = 1 \r" trims to "a = 1", which also strips the carriage return of CRLF text.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

std::string Key(std::string_view section, std::string_view key) {
  // No name can hold a newline, since Scan splits lines on it, so no two section and key pairs
  // join to the same string; an empty key stands for the section header.
  return Lower(section) + "\n" + Lower(key);
}

}  // namespace

ConfigurationLines ConfigurationLines::Scan(std::string_view text) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  ConfigurationLines found;
  std::set<std::string> sections;
  std::string section;
  bool inSection = false;
  bool counted = false;  // the current section is the first of its name
  for (std::size_t number = 1; !text.empty(); ++number) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    // The last line need not end in a newline; when none is left, text empties and the loop stops.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const std::string at = "line " + std::to_string(number) + ": ";
    // ';' is the reader's comment; '#' lines are taken as comments people meant.
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // The name is what lies between '[' and the first ']': "[ Control fan1 ]x" gives "Control
      // fan1"; with no ']', the rest of the line is the name.
      section = Trim(line.substr(1, close == std::string_view::npos ? close : close - 1));
      inSection = true;
      counted = sections.insert(Lower(section)).second;
      if (counted)
        found.lines_.emplace(Key(section, ""), number);
      else
        found.ignored_.push_back(at + "[" + section +
                                 "] is there a second time; only the first one counts");
      continue;
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || Trim(line.substr(0, equals)).empty()) {
      found.ignored_.push_back(at + "\"" + std::string(line) +
                               "\" is neither [section] nor key = value, so it is ignored");
      continue;
    }
    const std::string_view key = Trim(line.substr(0, equals));
    if (!inSection) {
      found.ignored_.push_back(at + "key " + std::string(key) +
                               " before any section is ignored (put it under [daemon])");
      continue;
    }
    // Keys of a repeated section are neither recorded nor reported one by one, since the section's
    // own sentence covers them.
    if (counted && !found.lines_.emplace(Key(section, key), number).second)
      found.ignored_.push_back(at + std::string(key) + " is set a second time in [" + section +
                               "]; only the first one counts");
  }
  return found;
}

std::size_t ConfigurationLines::LineOf(std::string_view section, std::string_view key) const {
  auto found = lines_.find(Key(section, key));
  return found == lines_.end() ? 0 : found->second;
}

}  // namespace kelvaned
