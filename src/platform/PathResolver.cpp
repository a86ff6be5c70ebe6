#include "platform/PathResolver.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"

namespace platform {
namespace {

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lowered;
}

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// Which version of a folder a listing was read from: adding, removing or renaming an entry
// changes the folder's times.
struct FolderStamp {
  unsigned long long device = 0, inode = 0;
  long long modifiedNs = 0, changedNs = 0;
  bool operator==(const FolderStamp&) const = default;
};

struct Listing {
  FolderStamp stamp;
  std::unordered_set<std::string> names;
  std::unordered_map<std::string, std::string> byLowered;  // the first entry of each lowered name
};

// The listings of folders already searched, so that resolving the many pictures of one skin
// folder reads it once. A folder changed in the last two seconds is not remembered: file times
// tick coarsely, and an entry added in the same tick would not move the stamp.
class FolderListings {
 public:
  static FolderListings& Instance() {
    static FolderListings listings;
    return listings;
  }

  // The entry of `folder` matching `name` (the exact name first, else the first entry equal to it
  // ignoring letter case); nullopt when there is none; `name` itself when the folder cannot be
  // listed or is not a folder.
  std::optional<std::string> Match(const std::filesystem::path& folder, const std::string& name) {
    const std::filesystem::path listed = folder.empty() ? "." : folder;
    struct stat info {};
    if (::stat(listed.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    const FolderStamp stamp{static_cast<unsigned long long>(info.st_dev),
                            static_cast<unsigned long long>(info.st_ino), Nanoseconds(info.st_mtim),
                            Nanoseconds(info.st_ctim)};
    std::lock_guard lock(mutex_);
    const std::string key = listed.string();
    auto found = listings_.find(key);
    if (found == listings_.end() || !(found->second.stamp == stamp)) {
      if (found != listings_.end()) listings_.erase(found);
      if (RecentlyChanged(info)) return MatchByLooking(listed, name);
      std::optional<Listing> read = Read(listed, stamp);
      if (!read) return name;
      found = listings_.emplace(key, std::move(*read)).first;
    }
    const Listing& listing = found->second;
    if (listing.names.count(name) != 0) return name;
    const auto lowered = listing.byLowered.find(Lowered(name));
    if (lowered != listing.byLowered.end()) return lowered->second;
    return std::nullopt;
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::string, Listing> listings_;

  static bool RecentlyChanged(const struct stat& info) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now) - Nanoseconds(info.st_mtim) < 2'000'000'000LL;
  }

  static std::optional<Listing> Read(const std::filesystem::path& folder,
                                     const FolderStamp& stamp) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return std::nullopt;
    Listing listing;
    listing.stamp = stamp;
    for (const auto& entry : it) {
      std::string candidate = entry.path().filename().string();
      listing.byLowered.emplace(Lowered(candidate), candidate);
      listing.names.insert(std::move(candidate));
    }
    return listing;
  }

  // For a folder that is still changing: asks the file system directly.
  static std::optional<std::string> MatchByLooking(const std::filesystem::path& folder,
                                                   const std::string& name) {
    std::error_code ec;
    if (std::filesystem::exists(folder / name, ec)) return name;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) return name;
    const std::string lowered = Lowered(name);
    for (const auto& entry : it) {
      std::string candidate = entry.path().filename().string();
      if (Lowered(candidate) == lowered) return candidate;
    }
    return std::nullopt;
  }
};

// The path as the component walk below writes it when every component matches exactly: "\\" as
// "/", empty and "." components dropped.
std::filesystem::path Normalized(const std::string& text) {
  std::filesystem::path result;
  std::size_t start = 0;
  if (!text.empty() && text.front() == '/') {
    result = "/";
    start = 1;
  }
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    const std::string_view component(text.data() + start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    result /= component;
  }
  return result;
}

// Resolves `rest` below `base`, which is taken as it stands (empty: `rest` from the start).
std::filesystem::path ResolveBelow(const std::string& base, std::string_view rest) {
  std::string text(rest);
  std::replace(text.begin(), text.end(), '\\', '/');
  // Most names are written as the files are: when the whole path exists as written, every
  // component matched exactly, and that is the answer without walking the folders.
  std::filesystem::path exact =
      base.empty() ? Normalized(text) : std::filesystem::path(base) / Normalized(text);
  struct stat info {};
  if (!exact.empty() && ::lstat(exact.c_str(), &info) == 0) return exact;
  std::filesystem::path result = base;
  std::size_t start = 0;
  if (base.empty() && !text.empty() && text.front() == '/') {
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
    // Components that do not exist are kept as written, and so is everything after them.
    const std::optional<std::string> matched = FolderListings::Instance().Match(result, component);
    missing = !matched.has_value();
    result /= matched.value_or(component);
  }
  return result;
}

}  // namespace

// The program folder is a path as the system gave it, in bytes: a backslash or a byte that is not
// UTF-8 in it belongs to a name, so it is kept as it is and only what follows it is resolved.
std::filesystem::path ResolvePath(std::string_view path) {
  const std::string& folder = ProgramFolder();
  if (!folder.empty() && path.starts_with(folder))
    return ResolveBelow(folder, path.substr(folder.size()));
  return ResolveBelow({}, path);
}

std::filesystem::path ResolvePath(std::u16string_view path) {
  // Names below the program folder are built from its wide form, which may have lost bytes.
  const std::u16string folder = ProgramFolderWide();
  if (!folder.empty() && path.starts_with(folder))
    return ResolveBelow(ProgramFolder(), core::Utf16ToUtf8(path.substr(folder.size())));
  return ResolveBelow({}, core::Utf16ToUtf8(path));
}

}  // namespace platform
