#pragma once
// Where the outside libraries keep their state files.

#include <filesystem>

namespace core {

// $KELVANE_STATE_DIR, else $XDG_STATE_HOME/kelvane, else ~/.local/state/kelvane (the home
// folder from the user database when HOME is unset). Relative paths are refused with a message;
// empty when no rule gives a folder.
std::filesystem::path StateFolderFromEnvironment();

}  // namespace core
