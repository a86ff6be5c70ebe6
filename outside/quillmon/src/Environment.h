#pragma once
// The library's settings from the environment. This is the only file of the library that
// reads it (the demo boards' product name is read by their shared table).

#include <filesystem>
#include <string>

namespace quillmon {

enum class SourceChoice { Automatic, Daemon, Sensors, Simulator };

// QUILLMON_SOURCE; an unknown value is reported on stderr and treated as automatic.
SourceChoice SourceFromEnvironment();

// $KELVANE_STATE_DIR/quillmon.state, else under $XDG_STATE_HOME/kelvane, else
// ~/.local/state/kelvane.
std::filesystem::path StateFileFromEnvironment();

// quillmon.order beside the state file: the first-seen order of the chips' sensors. Empty
// without a state folder.
std::filesystem::path OrderFileFromEnvironment();

// The board's product name from <KELVANE_SYSFS_ROOT or /sys>/class/dmi/id/board_name; empty
// when it cannot be read (said on stderr).
std::string BoardName();

}  // namespace quillmon
