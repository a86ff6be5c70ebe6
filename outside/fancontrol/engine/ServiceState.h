#pragma once
// Everything the fan control service remembers, and the state of a fresh install.

#include "core/fan/FanCurve.h"
#include "core/fan/SettingRules.h"

#include <array>
#include <string>
#include <vector>

namespace fancontrol {

// The service speaks in core's curves and setting rules; its clients name them through it.
using core::fan::CurvePoint;
using core::fan::EvaluateCurve;
using core::fan::FanCurve;
using core::fan::FanStop;
using core::fan::kFewestPoints;
using core::fan::kHighestSpeed;
using core::fan::kHighestTemperature;
using core::fan::kHighestWeight;
using core::fan::kLongestDisplayName;
using core::fan::kLowestTemperature;
using core::fan::kMostPoints;
using core::fan::kProfileCount;
using core::fan::kStandardProfile;
using core::fan::kUserProfile;
using core::fan::NormalizeCurve;

constexpr std::size_t kTemperatureSources = 12;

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
