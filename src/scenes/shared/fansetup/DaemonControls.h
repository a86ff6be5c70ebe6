// The fan service's controls as the daemon knows them: the identity of each, and where each sits
// on the board (the user's placement and the purpose the daemon gives it). Asked of the daemon
// when a scene shows or a panel opens, never while painting.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scenes/shared/fansetup/FanPlacement.h"

class FanService;
namespace fansetup {
class FanDaemon;
}

// One identity per control of the connected fan service, in service order; all empty when the
// daemon does not answer the service (the in-process one) or cannot be asked.
std::vector<std::string> DaemonIdentities(const FanService& service, fansetup::FanDaemon& daemon);

// Per control of the connected fan service, what decides its place on the board: the daemon's
// purpose and the user's header; none where the daemon does not know the control (or there is no
// daemon), which the caller then places by the service's role.
std::vector<std::optional<FanOnBoard>> FansOnBoard(const FanService& service,
                                                   fansetup::FanDaemon& daemon);
