// Which service controls a fan group lists. The service names the CPU fan first, the chassis
// fans next ("Chassis" in their names) and every other fan after them.
#pragma once

#include <vector>

#include "platform/Types.h"

// The fan groups of the scene's group buttons.
enum FanGroup : int { kCpuFanGroup = 0, kChassisFanGroup = 1, kAssistantFanGroup = 2 };

struct FanControlNames {
  UnicodeString name;         // the service's fixed name of the control
  UnicodeString displayName;  // the name the user gave it
};

struct FanListEntry {
  int control;                // index of the service control
  UnicodeString displayName;  // the text of the fan list entry
};

// The fan list of a group, in service order: group 0 the first control; group 1 every later
// control whose name contains "Chassis" (letter case as written), skipping one whose name is
// already an entry's text; group 2 every later control whose name lacks "Chassis". Any other
// group lists nothing.
std::vector<FanListEntry> FanListOfGroup(int group, const std::vector<FanControlNames>& controls);
