// Which daemon output each control of the fan service stands for. The fan service lists its
// controls by index and name; the daemon names its outputs by identity and gives each the same
// fixed name. Two outputs may share a name (two chips with a "pwm1"): those pair up in order,
// the service's in its order, the daemon's in natural order of identity.
#pragma once

#include <string>
#include <vector>

#include "system/fansetup/FanDaemon.h"

// One identity per service control name, in service order; empty where no daemon output has
// that name (or every one of that name is taken).
std::vector<std::string> IdentitiesByName(const std::vector<std::string>& serviceNames,
                                          const std::vector<fansetup::DaemonControl>& outputs);
