/*
 * Picks the state folder from the environment, treating an unset variable like an empty one.
 */
#include "StateFolder.h"

#include <cstdlib>
#include <string_view>

namespace outside {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::filesystem::path StateFolderFromEnvironment() {
  if (std::string_view dir = Variable("KELVANE_STATE_DIR"); !dir.empty()) return dir;
  if (std::string_view xdg = Variable("XDG_STATE_HOME"); !xdg.empty())
    return std::filesystem::path(xdg) / "kelvane";
  // With HOME unset or empty too, the result is the relative .local/state/kelvane.
  return std::filesystem::path(Variable("HOME")) / ".local/state/kelvane";
}

}  // namespace outside
