#pragma once
// kelvanectl: the daemon's bus API from a terminal.

#include <string>
#include <vector>

namespace kelvanectl {

// Runs one command; errors are one line on stderr and a non-zero status.
int Run(const std::vector<std::string>& arguments);

}  // namespace kelvanectl
