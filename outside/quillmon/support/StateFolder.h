#pragma once
// Where the outside libraries keep their state files.

#include <filesystem>

namespace outside {

// $KELVANE_STATE_DIR, else $XDG_STATE_HOME/kelvane, else ~/.local/state/kelvane.
std::filesystem::path StateFolderFromEnvironment();

}  // namespace outside
