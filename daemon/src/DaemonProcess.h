#pragma once
// kelvaned's life: options, giving back what a previous run left, the backend, the bus, the
// tick timer, signals and sleep, and giving everything back on the way out.

#include <string>
#include <vector>

namespace kelvaned {

// Returns the exit status.
int RunDaemon(const std::vector<std::string>& arguments);

}  // namespace kelvaned
