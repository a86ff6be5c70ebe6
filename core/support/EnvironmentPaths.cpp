/*
 * Reads folder paths from environment variables, refusing any value that does not start with '/'.
 * Each refusal is printed once per variable name, guarded by a mutex. HomeFolder falls back to the
 * user database entry for the effective user.
 */
#include "core/support/EnvironmentPaths.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace core {
namespace {

void RefuseOnce(const char* variable, const char* value) {
  static std::mutex mutex;
  static std::set<std::string> refused;
  std::lock_guard lock(mutex);
  // Keyed by variable name, so a second relative value for the same variable prints nothing.
  if (!refused.insert(variable).second) return;
  std::fprintf(stderr,
               "Kelvane: %s=%s is not an absolute path and is not used; only absolute paths are "
               "taken, so that nothing is written into the folder the program was started "
               "from\n",
               variable, value);
}

}  // namespace

std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* variable) {
  const char* value = std::getenv(variable);
  if (value == nullptr || *value == '\0') return std::nullopt;
  if (*value != '/') {
    RefuseOnce(variable, value);
    return std::nullopt;
  }
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> HomeFolder() {
  if (auto home = AbsolutePathFromEnvironment("HOME")) return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no limit, so 16384 bytes is used then.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
    return std::nullopt;
  return std::filesystem::path(found->pw_dir);
}

}  // namespace core
