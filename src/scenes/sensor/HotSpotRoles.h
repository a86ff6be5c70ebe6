// The temperature hot-spots of a board the model store does not list: one per role found among
// this machine's temperatures, each on its sensor by the role rules and at the role's place on
// the generic board picture. The rules match on the chip and the label where the hardware
// monitor library tells the chip (its identity, "k10temp-pci-00c3/temp1"), else on the label.
#pragma once

#include <string>
#include <vector>

#include "outside/sensorroles/GenericBoardSpots.h"
#include "outside/sensorroles/SensorRole.h"

struct RoleSpot {
  sensorroles::SensorRole role;
  int sensor = 0;                  // position among the temperatures
  sensorroles::SpotCentre centre;  // on the generic board picture
};

// A temperature as the read-out shows it: its name, and its identity (empty where the source
// has none, as the simulated board).
struct ShownTemperature {
  std::string name;
  std::string identity;
};

// `temperatures` in the read-out's order. Names the read-out made unique with a chip suffix
// ("Composite · nvme0") match on the label before the suffix.
std::vector<RoleSpot> RoleSpotsFor(const std::vector<ShownTemperature>& temperatures);

// The label part of a read-out name: the text before " · ", or all of it.
std::string LabelOfName(const std::string& name);
