// The fan hot-spots of the generic board, from the fan service's controls: each fan on the header
// the user placed it on (the fan setup), else where the role table expects it: the first CPU fan
// on the socket, the chassis fans on the chassis headers in service order, and a pump on the pump
// header. Each spot knows where the fan control scene finds its fan. A fan with no place on the
// picture (a second CPU fan, chassis fans beyond the last header, other fans) gets no spot; the
// fan read-outs and the fan control scene still list it.
#pragma once

#include <optional>
#include <vector>

#include "outside/sensorroles/GenericBoardSpots.h"
#include "platform/Types.h"
#include "scenes/shared/FanGroups.h"
#include "scenes/shared/fansetup/FanPlacement.h"

struct GenericFanSpot {
  sensorroles::SensorRole role = sensorroles::SensorRole::CpuFan;
  int control = 0;                 // the service control it stands for
  sensorroles::SpotCentre centre;  // level-picture pixels
  int fanGroup = kCpuFanGroup;     // where the fan control scene lists the control
  int fanListIndex = 0;            // its entry in that group's fan list
};

// `placed` has, per control, where the daemon says it goes; a control it does not cover (none
// given) is placed by its group, a pump by its name.
std::vector<GenericFanSpot> GenericFanSpotsFor(
    const std::vector<FanControlNames>& controls,
    const std::vector<std::optional<FanOnBoard>>& placed = {});

// Whether a control the service puts among the other fans drives a liquid cooler's pump, by
// the words of its name ("Pump", "AIO_PUMP", "W_PUMP+").
bool NamesAPump(const UnicodeString& controlName);
