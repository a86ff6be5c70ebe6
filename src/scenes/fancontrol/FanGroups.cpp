/*
 * Builds the fan list of one group button from the service's controls: control 0 alone for the CPU
 * group, and for the other two groups the later controls split by a case-sensitive "Chassis" in
 * their fixed names.
 */
#include "scenes/fancontrol/FanGroups.h"

#include <algorithm>

namespace {

bool IsChassisFan(const UnicodeString& name) {
  return name.find(u"Chassis") != UnicodeString::npos;
}

bool Listed(const std::vector<FanListEntry>& list, const UnicodeString& text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const FanListEntry& entry) { return entry.displayName == text; });
}

}  // namespace

std::vector<FanListEntry> FanListOfGroup(int group, const std::vector<FanControlNames>& controls) {
  std::vector<FanListEntry> list;
  // With no controls every group, even the CPU group, gets an empty list.
  if (controls.empty()) return list;
  switch (group) {
    case kCpuFanGroup:
      list.push_back({0, controls[0].displayName});
      break;
    case kChassisFanGroup:
      for (std::size_t i = 1; i < controls.size(); ++i) {
        // The duplicate check compares this control's fixed name with the display names already
        // listed; a control named "Chassis 1" is skipped if an earlier entry shows "Chassis 1".
        if (IsChassisFan(controls[i].name) && !Listed(list, controls[i].name)) {
          list.push_back({static_cast<int>(i), controls[i].displayName});
        }
      }
      break;
    case kAssistantFanGroup:
      // Starting at 1 keeps the CPU control out of the assistant list.
      for (std::size_t i = 1; i < controls.size(); ++i) {
        if (!IsChassisFan(controls[i].name))
          list.push_back({static_cast<int>(i), controls[i].displayName});
      }
      break;
    default:
      break;
  }
  return list;
}
