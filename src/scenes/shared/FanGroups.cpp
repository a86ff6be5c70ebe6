/*
 * Turns the service's controls into name records, then filters that snapshot into the entry list
 * of one group button. Each entry keeps its service index, so entries still point at the right
 * control after filtering and de-duplication.
 */
#include "scenes/shared/FanGroups.h"

#include <algorithm>

#include "scenes/shared/FanService.h"

namespace {

bool Listed(const std::vector<FanListEntry>& list, const UnicodeString& text) {
  return std::any_of(list.begin(), list.end(),
                     [&](const FanListEntry& entry) { return entry.displayName == text; });
}

}  // namespace

std::vector<FanListEntry> FanListOfGroup(int group, const std::vector<FanControlNames>& controls) {
  std::vector<FanListEntry> list;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].group != group) continue;
    // For example, if control 2 shows as "Chassis Fan 1" and control 3's fixed name is also
    // "Chassis Fan 1", control 3 is left out.
    if (group == kChassisFanGroup && Listed(list, controls[i].name)) continue;
    list.push_back({static_cast<int>(i), controls[i].displayName});
  }
  return list;
}

std::vector<FanControlNames> FanControlNamesOf(const FanService& service) {
  std::vector<FanControlNames> names;
  if (!service.Connected()) return names;
  for (int i = 0; i < service.ControlCount(); ++i) {
    // The roles and the groups share their numbers: CPU fan, chassis fan, other.
    names.push_back(
        {service.ControlName(i), service.DisplayName(i), static_cast<int>(service.ControlRole(i))});
  }
  return names;
}
