/*
 * Parses INI-style text into ordered sections of key/value entries, with case-insensitive lookup.
 * Load reads the file through ReadFileIfPresent with a 4 MiB limit. On failure it prints the
 * reason once and returns an empty document, so callers always get a document to query. Parse
 * strips a leading byte-order mark, then reads the text line by line.
 */
#include "core/support/ProfileDocument.h"

#include "core/support/AtomicFile.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>
#include <set>

namespace core {
namespace {

// Settings and language files are a few kilobytes; a larger file is not one of them.
constexpr std::size_t kLargestProfile = 4 << 20;

// Language files are read once per text, so each problem is told once.
void ReportUnreadableOnce(const std::string& why) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::lock_guard lock(mutex);
  // Keyed by the message text, so different files or different problems are each told once.
  if (reported.insert(why).second)
    std::fprintf(stderr, "Kelvane: %s; its settings read as empty\n", why.c_str());
}

constexpr std::string_view kBlanks = " \t\r\v\f";
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

ProfileDocument ProfileDocument::Parse(std::string_view text) {
  if (text.substr(0, kUtf8ByteOrderMark.size()) == kUtf8ByteOrderMark)
    text.remove_prefix(kUtf8ByteOrderMark.size());

  ProfileDocument document;
  Section* current = nullptr;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);

    // Only ';' starts a comment. Each line is split at '\n', and Trim removes a trailing '\r', so
    // CRLF files read the same.
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      const std::size_t close = line.find(']');
      // A header without ']' takes the rest of the line as the name.
      const std::string_view name = Trim(
          line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
      document.sections_.push_back(Section{std::string(name), {}});
      // Taken again after each push_back, because vector growth moves the sections and would leave
      // an older pointer dangling.
      current = &document.sections_.back();
      continue;
    }
    const std::size_t equals = line.find('=');
    // Entries before the first header and lines without '=' are dropped.
    if (current == nullptr || equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    if (key.empty()) continue;
    // Only a matching pair of quotes is removed; "'a\"" is kept as it is.
    const std::string_view value = Unquote(Trim(line.substr(equals + 1)));
    current->entries.push_back(Entry{std::string(key), std::string(value)});
  }
  return document;
}

ProfileDocument ProfileDocument::Load(const std::filesystem::path& path) {
  // Only a regular file is read, so a FIFO or a folder in its place neither hangs nor throws.
  auto text = core::ReadFileIfPresent(path, kLargestProfile);
  if (!text) {
    ReportUnreadableOnce(text.Error());
    return ProfileDocument{};
  }
  // A missing file gives an empty document with no message.
  return text.Value() ? Parse(*text.Value()) : ProfileDocument{};
}

const ProfileDocument::Section* ProfileDocument::FindSection(std::string_view name) const {
  // With duplicate sections or keys, the first match wins.
  for (const auto& section : sections_)
    if (EqualsIgnoringCase(section.name, name)) return &section;
  return nullptr;
}

const std::string* ProfileDocument::Find(std::string_view section, std::string_view key) const {
  const Section* found = FindSection(section);
  if (found == nullptr) return nullptr;
  for (const auto& entry : found->entries)
    if (EqualsIgnoringCase(entry.key, key)) return &entry.value;
  return nullptr;
}

bool ProfileDocument::HasSection(std::string_view section) const {
  return FindSection(section) != nullptr;
}

std::vector<std::string> ProfileDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& section : sections_) names.push_back(section.name);
  return names;
}

std::vector<std::string> ProfileDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  if (const Section* found = FindSection(section))
    for (const auto& entry : found->entries) names.push_back(entry.key);
  return names;
}

}  // namespace core
