#include "platform/PathResolver.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <system_error>

#include "platform/TextConversion.h"

namespace platform {
namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of `folder` whose name matches `name`: the exact name if it exists, else the first
// case-insensitive match, else `name` itself.
std::string MatchComponent(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(folder / name, ec)) return name;
  std::filesystem::directory_iterator it(folder.empty() ? "." : folder, ec);
  if (ec) return name;
  for (const auto& entry : it) {
    std::string candidate = entry.path().filename().string();
    if (EqualsIgnoringCase(candidate, name)) return candidate;
  }
  return name;
}

}  // namespace

std::filesystem::path ResolvePath(std::string_view path) {
  std::string text(path);
  std::replace(text.begin(), text.end(), '\\', '/');
  std::filesystem::path result;
  std::size_t start = 0;
  if (!text.empty() && text.front() == '/') {
    result = "/";
    start = 1;
  }
  bool missing = false;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string component = text.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == ".." || missing) {
      result /= component;
      continue;
    }
    const std::string matched = MatchComponent(result, component);
    std::error_code ec;
    result /= matched;
    missing = !std::filesystem::exists(result, ec);
  }
  return result;
}

std::filesystem::path ResolvePath(std::u16string_view path) { return ResolvePath(Utf16ToUtf8(path)); }

}  // namespace platform
