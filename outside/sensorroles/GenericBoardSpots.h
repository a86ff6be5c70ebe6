#pragma once
// Where each role's hot-spot sits on the generic board picture, the one drawn for boards the
// model store does not list. The skin generator draws the parts around these centres and the
// program puts its hot-spots on them, so both take them from here.

#include "SensorRole.h"

namespace sensorroles {

struct SpotCentre {
  int x = 0, y = 0;  // level-picture pixels (450 x 372)
};

// The chassis fan headers along the board's bottom edge; fans beyond them have no spot.
inline constexpr int kGenericChassisFanHeaders = 6;

// The role's spot: the CPU fan sits on the socket, a chassis fan on the first chassis header,
// the pump on its header.
SpotCentre GenericBoardSpot(SensorRole role);
// Chassis fan header `number`, 1 to kGenericChassisFanHeaders, left to right.
SpotCentre GenericChassisFanHeader(int number);
// The header the CPU fan's cable plugs into, above the socket.
SpotCentre GenericCpuFanHeader();

}  // namespace sensorroles
