#pragma once
// Where each role's hot-spot sits on the generic board picture, the one drawn for boards the
// model store does not list. The skin generator draws the parts around these centres and the
// program puts its hot-spots on them, so both take them from here.

#include "SensorRole.h"

namespace sensorroles {

struct SpotCentre {
  int x = 0, y = 0;  // level-picture pixels (450 x 372)
};

SpotCentre GenericBoardSpot(SensorRole role);

}  // namespace sensorroles
