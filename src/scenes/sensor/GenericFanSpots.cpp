/*
 * Turns the fan service's controls into fan spots on the generic board picture. Each control first
 * gets a board purpose: the caller's placement where one is given, otherwise one from its group
 * or, for other fans, from its name. PlaceOnHeaders then maps those purposes onto the generic
 * headers. A control gets a spot only when it lands on a header and its group's fan list holds it,
 * and the spots end up ordered by header index.
 */
#include "scenes/sensor/GenericFanSpots.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "core/support/TextConversion.h"
#include "scenes/shared/fansetup/BoardHeaders.h"

namespace {

using sensorroles::SensorRole;

// The control's entry in its group's fan list; -1 when the list leaves it out.
int FanListIndexOf(int control, const std::vector<FanListEntry>& list) {
  // Linear search where the first entry for the control wins; an empty list gives -1.
  const auto entry = std::find_if(list.begin(), list.end(),
                                  [&](const FanListEntry& e) { return e.control == control; });
  return entry == list.end() ? -1 : static_cast<int>(entry - list.begin());
}

// The fallback purpose for a control the caller did not place; the second field of the result
// stays empty.
FanOnBoard ByGroup(const FanControlNames& control) {
  switch (control.group) {
    case kCpuFanGroup:
      return {fansetup::FanPurpose::Cpu, ""};
    case kChassisFanGroup:
      return {fansetup::FanPurpose::Chassis, ""};
    default:
      return {NamesAPump(control.name) ? fansetup::FanPurpose::Pump : fansetup::FanPurpose::Other,
              ""};
  }
}

}  // namespace

bool NamesAPump(const UnicodeString& controlName) {
  std::string name = core::Utf16ToUtf8(controlName);
  // Letters are lowered byte by byte on the UTF-8 text, so "W_PUMP+" becomes "w_pump+" and matches
  // "pump". Both tests look for a substring, so any name containing either word counts.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name.find("pump") != std::string::npos || name.find("aio") != std::string::npos;
}

std::vector<GenericFanSpot> GenericFanSpotsFor(
    const std::vector<FanControlNames>& controls,
    const std::vector<std::optional<FanOnBoard>>& placed) {
  std::vector<FanOnBoard> fans;
  for (std::size_t i = 0; i < controls.size(); ++i)
    fans.push_back(i < placed.size() && placed[i] ? *placed[i] : ByGroup(controls[i]));
  const std::vector<BoardHeader> headers = GenericBoardHeaders();
  const std::vector<HeaderPlace> places = PlaceOnHeaders(fans, headers);

  std::vector<GenericFanSpot> spots;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    // places is indexed like fans, one entry per control; a control with no header gets no spot.
    if (!places[i].header) continue;
    const int control = static_cast<int>(i);
    const int group = controls[i].group;
    const int listIndex = FanListIndexOf(control, FanListOfGroup(group, controls));
    if (listIndex < 0) continue;  // the fan control scene could not show it
    const BoardHeader& header = headers[*places[i].header];
    GenericFanSpot spot;
    spot.control = control;
    spot.fanGroup = group;
    spot.fanListIndex = listIndex;
    switch (header.kind) {
      case HeaderKind::Cpu:
        // The CPU fan shows on the cooler it turns, not on its cable's header.
        spot.role = SensorRole::CpuFan;
        spot.centre = sensorroles::GenericBoardSpot(SensorRole::CpuFan);
        break;
      case HeaderKind::Pump:
        spot.role = SensorRole::Pump;
        spot.centre = {header.centre.X, header.centre.Y};
        break;
      case HeaderKind::Chassis:
      case HeaderKind::Other:
        spot.role = SensorRole::ChassisFan;
        spot.centre = {header.centre.X, header.centre.Y};
        break;
    }
    spots.push_back(spot);
  }
  // In the order of the headers on the picture, as the spots always came.
  std::stable_sort(spots.begin(), spots.end(),
                   [&](const GenericFanSpot& a, const GenericFanSpot& b) {
                     const auto order = [&](const GenericFanSpot& s) {
                       // Spots on the same header keep their control order because the sort is
                       // stable.
                       return *places[static_cast<std::size_t>(s.control)].header;
                     };
                     return order(a) < order(b);
                   });
  return spots;
}
