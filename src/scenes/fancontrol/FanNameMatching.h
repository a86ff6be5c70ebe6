// Pairs the service's fan controls with the hardware monitor's fan sensors by name. Both sides
// name the same fan, but one may carry a prefix, a suffix or other letter case than the other.
#pragma once

#include <string>
#include <vector>

// The index of the first candidate that contains `key` without regard to letter case, after
// trailing blanks were taken off both; -1 when none does. An empty key matches the first
// candidate.
int FindMatchingName(const std::vector<std::string>& candidates, const std::string& key);
