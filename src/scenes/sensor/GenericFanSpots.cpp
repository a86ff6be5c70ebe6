#include "scenes/sensor/GenericFanSpots.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/support/TextConversion.h"

namespace {

using sensorroles::SensorRole;

// The control's entry in its group's fan list; -1 when the list leaves it out.
int FanListIndexOf(int control, const std::vector<FanListEntry>& list) {
  const auto entry = std::find_if(list.begin(), list.end(),
                                  [&](const FanListEntry& e) { return e.control == control; });
  return entry == list.end() ? -1 : static_cast<int>(entry - list.begin());
}

}  // namespace

bool NamesAPump(const UnicodeString& controlName) {
  std::string name = core::Utf16ToUtf8(controlName);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("pump") != std::string::npos || name.find("aio") != std::string::npos;
}

std::vector<GenericFanSpot> GenericFanSpotsFor(const std::vector<FanControlNames>& controls) {
  std::vector<GenericFanSpot> spots;
  bool cpuFanPlaced = false;
  bool pumpPlaced = false;
  int chassisHeader = 0;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const int control = static_cast<int>(i);
    const int group = controls[i].group;
    const int listIndex = FanListIndexOf(control, FanListOfGroup(group, controls));
    if (listIndex < 0) continue;  // the fan control scene could not show it
    GenericFanSpot spot;
    spot.control = control;
    spot.fanGroup = group;
    spot.fanListIndex = listIndex;
    if (group == kCpuFanGroup && !cpuFanPlaced) {
      cpuFanPlaced = true;
      spot.role = SensorRole::CpuFan;
      spot.centre = sensorroles::GenericBoardSpot(SensorRole::CpuFan);
    } else if (group == kChassisFanGroup &&
               chassisHeader < sensorroles::kGenericChassisFanHeaders) {
      spot.role = SensorRole::ChassisFan;
      spot.centre = sensorroles::GenericChassisFanHeader(++chassisHeader);
    } else if (group == kAssistantFanGroup && !pumpPlaced && NamesAPump(controls[i].name)) {
      pumpPlaced = true;
      spot.role = SensorRole::Pump;
      spot.centre = sensorroles::GenericBoardSpot(SensorRole::Pump);
    } else {
      continue;
    }
    spots.push_back(spot);
  }
  return spots;
}
