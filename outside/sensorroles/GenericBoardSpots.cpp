#include "GenericBoardSpots.h"

namespace sensorroles {

SpotCentre GenericBoardSpot(SensorRole role) {
  switch (role) {
    case SensorRole::Cpu:
    case SensorRole::CpuFan:
      return {300, 130};  // the socket
    case SensorRole::Motherboard:
      return {190, 170};  // the monitoring chip
    case SensorRole::Vrm:
      return {300, 64};  // the regulator inductors above the socket
    case SensorRole::Chipset:
      return {318, 300};
    case SensorRole::Memory:
      return {389, 150};  // the memory slots right of the socket
    case SensorRole::Pcie:
      return {150, 235};  // the first x16 slot
    case SensorRole::M2:
      return {195, 266};  // between the slots
    case SensorRole::ChassisFan:
      return {60, 346};
    case SensorRole::Pump:
      return {250, 346};
  }
  return {};
}

}  // namespace sensorroles
