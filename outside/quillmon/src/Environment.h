#pragma once
// The library's settings from the environment. This is the only file that reads it.

#include <filesystem>
#include <string>

namespace quillmon {

enum class SourceChoice { Automatic, Sensors, Simulator };

// QUILLMON_SOURCE; an unknown value is reported on stderr and treated as automatic.
SourceChoice SourceFromEnvironment();

// $KELVANE_STATE_DIR/quillmon.state, else under $XDG_STATE_HOME/kelvane, else
// ~/.local/state/kelvane.
std::filesystem::path StateFileFromEnvironment();

// The board's product name from <KELVANE_SYSFS_ROOT or /sys>/class/dmi/id/board_name; empty
// when it cannot be read.
std::string BoardNameFromEnvironment();

}  // namespace quillmon
