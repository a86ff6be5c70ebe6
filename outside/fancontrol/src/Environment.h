#pragma once
// The service's settings from the environment. This is the only file that reads it.

#include <filesystem>

namespace fancontrol {

// $KELVANE_STATE_DIR/fancontrol.state, else under $XDG_STATE_HOME/kelvane, else
// ~/.local/state/kelvane.
std::filesystem::path StateFileFromEnvironment();

}  // namespace fancontrol
