/*
 * Defines the two lists the header declares; both start empty.
 */
#include "scenes/fancontrol/FanControlLists.h"

std::vector<int> appliedProfiles;
std::vector<int> fanControlIndex;
