#pragma once
// Everything the fan control service remembers, and the state of a fresh install.

#include "FanCurve.h"

#include <array>
#include <string>
#include <vector>

namespace fancontrol {

constexpr std::size_t kProfileCount = 5;  // 0 to 3 fixed, 4 the user's
constexpr std::size_t kUserProfile = 4;
constexpr std::size_t kStandardProfile = 2;  // what a fresh install runs
constexpr std::size_t kTemperatureSources = 12;
constexpr unsigned kHighestWeight = 100;
constexpr std::size_t kLongestDisplayName = 256;  // bytes of UTF-8

using ThermalWeights = std::array<unsigned, kTemperatureSources>;

// The language keys the program shows as profile names.
extern const std::array<const char*, kProfileCount> kProfileNames;

struct ControlState {
  std::string name;         // fixed: the hardware monitor's name of the fan
  std::string displayName;  // UTF-8
  int minimalDuty = 0;      // fixed per control
  FanCurve userCurve;
  ThermalWeights weights{};
  std::size_t activeProfile = kStandardProfile;
  int ecMode = 0;
  bool ecFanStop = false;
  friend bool operator==(const ControlState&, const ControlState&) = default;
};

struct ServiceState {
  std::vector<ControlState> controls;
  friend bool operator==(const ServiceState&, const ServiceState&) = default;
};

// The CPU fan first, chassis fans at 1 to 4, assistant fans from 5 on, named as the hardware
// monitor names them so the program can pair them.
ServiceState DefaultState();

// The curve of a fixed profile (0 to 3), the same for every control.
const FanCurve& FixedProfileCurve(std::size_t profile);

}  // namespace fancontrol
