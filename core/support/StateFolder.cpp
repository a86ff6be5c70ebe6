/*
 * Returns the first of three places that resolves; KELVANE_STATE_DIR is used as is, while the
 * other two get a subfolder appended.
 */
#include "core/support/StateFolder.h"

#include "core/support/EnvironmentPaths.h"

namespace core {

std::filesystem::path StateFolderFromEnvironment() {
  if (auto dir = AbsolutePathFromEnvironment("KELVANE_STATE_DIR")) return *dir;
  if (auto xdg = AbsolutePathFromEnvironment("XDG_STATE_HOME")) return *xdg / "kelvane";
  if (auto home = HomeFolder()) return *home / ".local/state/kelvane";
  return {};
}

}  // namespace core
