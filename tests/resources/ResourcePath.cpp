/*
 * Resolves a backslash-separated name one component at a time. For each component it lists the
 * current folder and steps into the first entry whose name matches ignoring case. A missing
 * component or an unlistable folder makes the whole name unresolvable.
 */
#include "ResourcePath.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

std::optional<std::filesystem::path> findEntry(const std::filesystem::path& folder,
                                               std::string_view component) {
  std::error_code error;
  // With the error_code overload, a missing folder or a plain file yields no entries instead of
  // throwing, so a name that continues past a file gives nullopt.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (sameIgnoringCase(entry.path().filename().string(), component)) return entry.path();
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> resolveResource(const std::filesystem::path& root,
                                                     std::string_view name) {
  std::filesystem::path current = root;
  std::size_t start = 0;
  // Using `<=` lets the text after the last backslash count as a component. For "a\b": start 0
  // takes "a", start 2 takes "b", then start becomes 4 and the loop ends. Empty components from
  // doubled or trailing backslashes are skipped, and an empty name returns the root itself.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('\\', start), name.size());
    const std::string_view component = name.substr(start, end - start);
    if (!component.empty()) {
      const auto next = findEntry(current, component);
      if (!next) return std::nullopt;
      current = *next;
    }
    start = end + 1;
  }
  return current;
}
