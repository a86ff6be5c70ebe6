#include "ServiceState.h"

#include <cassert>

namespace fancontrol {

// Full speed comes first: the program draws profile 0 as a flat line at full duty, and a fan in
// warning that runs it is shown red rather than yellow.
const std::array<const char*, kProfileCount> kProfileNames{
    "ProfileFullSpeed", "ProfileSilent", "ProfileStandard", "ProfilePerformance", "ProfileUser"};

const FanCurve& FixedProfileCurve(std::size_t profile) {
  static const std::array<FanCurve, kUserProfile> curves{{
      {{30, 255}, {60, 255}, {90, 255}},
      {{40, 77}, {60, 128}, {80, 204}},
      {{40, 102}, {60, 153}, {75, 230}},
      {{35, 128}, {55, 191}, {70, 255}},
  }};
  assert(profile < curves.size());
  return curves[profile];
}

ServiceState DefaultState() {
  struct Fan {
    const char* name;
    int minimalDuty;
  };
  static const Fan fans[] = {
      {"CPU Fan", 51},         {"Chassis Fan 1", 38}, {"Chassis Fan 2", 38},
      {"Chassis Fan 3", 38},   {"Chassis Fan 4", 38}, {"Assistant Fan 1", 38},
      {"Assistant Fan 2", 38},
  };
  ServiceState state;
  for (const Fan& fan : fans) {
    ControlState control;
    control.name = fan.name;
    control.displayName = fan.name;
    control.minimalDuty = fan.minimalDuty;
    control.userCurve = FixedProfileCurve(kStandardProfile);
    control.weights[0] = kHighestWeight;
    state.controls.push_back(control);
  }
  return state;
}

}  // namespace fancontrol
