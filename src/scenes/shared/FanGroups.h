// Which service controls a fan group lists: each control says what it drives (the CPU fan, a
// chassis fan, anything else) and the group of that kind lists it, in service order.
#pragma once

#include <vector>

#include "platform/Types.h"

class FanService;

// The fan groups of the scene's group buttons.
enum FanGroup : int { kCpuFanGroup = 0, kChassisFanGroup = 1, kAssistantFanGroup = 2 };

struct FanControlNames {
  UnicodeString name;              // the service's fixed name of the control
  UnicodeString displayName;       // the name the user gave it
  int group = kAssistantFanGroup;  // the group its role puts it in
};

struct FanListEntry {
  int control;                // index of the service control
  UnicodeString displayName;  // the text of the fan list entry
};

// The fan list of a group, in service order: every control of that group; the chassis group
// skips a control whose name is already an entry's text. Any other group lists nothing, and so
// does a group no control belongs to.
std::vector<FanListEntry> FanListOfGroup(int group, const std::vector<FanControlNames>& controls);

// The names and groups of every control of a connected service, in service order; none when the
// service is not connected. Raises as the service does.
std::vector<FanControlNames> FanControlNamesOf(const FanService& service);
