// The two program-wide lists the fan control scene keeps for the sensor scene: which profile
// each fan control runs, and which control drives each fan sensor. The fan control scene fills
// them when it is built and updates appliedProfiles on every Apply; the sensor scene only reads.
#pragma once

#include <vector>

// Per service control index: the index of the profile that control runs.
extern std::vector<int> appliedProfiles;
// Per fan sensor index: the index of the service control whose name matches the fan's, or -1.
extern std::vector<int> fanControlIndex;
