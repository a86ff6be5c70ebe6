#pragma once
// The service's settings from the environment. This is the only file that reads it.

#include <filesystem>

namespace fancontrol {

// $KELVANE_STATE_DIR/fancontrol.state, else under $XDG_STATE_HOME/kelvane, else
// ~/.local/state/kelvane.
std::filesystem::path StateFileFromEnvironment();

// Who answers the service's objects.
enum class ServiceKind {
  Daemon,  // kelvaned on the system bus: the machine's real fans
  Local,   // the in-process engine on the state file (tests and an explicitly asked-for demo)
};

// $KELVANE_FAN_SERVICE: "daemon" (the default) or "local"; any other value is named on stderr
// and the daemon is used.
ServiceKind ServiceKindFromEnvironment();

}  // namespace fancontrol
