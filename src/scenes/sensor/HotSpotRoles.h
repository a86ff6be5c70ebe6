// The temperature hot-spots of a board the model store does not list: one per role found among
// this machine's temperatures, each on its sensor by the role rules and at the role's place on
// the generic board picture. The program knows its sensors by their labels only, so the rules
// match on labels.
#pragma once

#include <string>
#include <vector>

#include "GenericBoardSpots.h"
#include "SensorRole.h"

struct RoleSpot {
  sensorroles::SensorRole role;
  int sensor = 0;                  // position among the temperatures
  sensorroles::SpotCentre centre;  // on the generic board picture
};

// `temperatureNames` in the read-out's order. Names the read-out made unique with a chip suffix
// ("Composite · nvme0") match on the label before the suffix.
std::vector<RoleSpot> RoleSpotsFor(const std::vector<std::string>& temperatureNames);

// The label part of a read-out name: the text before " · ", or all of it.
std::string LabelOfName(const std::string& name);
