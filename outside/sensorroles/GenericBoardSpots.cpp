#include "GenericBoardSpots.h"

#include <algorithm>

namespace sensorroles {
namespace {

// The fan headers share one row along the bottom edge, right of the board's printed name: the
// chassis fans from the left, then the pump.
constexpr int kHeaderRowY = 346;
constexpr int kFirstHeaderX = 150;
constexpr int kHeaderPitch = 44;

}  // namespace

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
      return GenericChassisFanHeader(1);
    case SensorRole::Pump:
      return {kFirstHeaderX + kGenericChassisFanHeaders * kHeaderPitch, kHeaderRowY};
  }
  return {};
}

SpotCentre GenericChassisFanHeader(int number) {
  const int slot = std::clamp(number, 1, kGenericChassisFanHeaders) - 1;
  return {kFirstHeaderX + slot * kHeaderPitch, kHeaderRowY};
}

SpotCentre GenericCpuFanHeader() { return {350, 44}; }

}  // namespace sensorroles
