// Apply: the one place where the program changes how a fan runs. It writes the user curve and
// the thermal weights of one service control, sets its fan-stop switches and makes the service
// run the chosen profile. Errors of the service are raised (see FanService.h) and left to the
// caller (the exception dialog); only the weight check is the program's own.
#pragma once

#include <string>
#include <vector>

#include "scenes/fancontrol/FanControlRegistry.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/shared/FanService.h"

struct ApplyRequest {
  int control = -1;                    // service control index; -1 when no fan is selected
  int profile = -1;                    // profile list index; -1 when none is selected
  bool assistantFan = false;           // the fan belongs to the assistant fan group
  bool fanStopSupported = false;       // the board stops fans below the user curve
  bool autoStop = false;               // "AutoStop" is checked
  unsigned long weightSum = 0;         // the three weight boxes added up
  std::vector<CurvePoint> points;      // the chart's points for saving
  std::vector<unsigned long> weights;  // per temperature source, as the connectors link them
};

enum class ApplyOutcome {
  Applied,         // the service runs `appliedProfile`
  WeightsRefused,  // the user profile's weights add up to less than 100; nothing was written
  NothingToApply,  // no fan or no profile selected; nothing was written
};

struct ApplyResult {
  ApplyOutcome outcome;
  int appliedProfile = -1;  // the profile index the service now runs ("Fan-Off" runs as 4)
  // Why the fan's switches ("Fan Stop", "Fan-Off") could not be remembered; empty when they were.
  std::string switchesProblem;
};

class FanProfileApplier {
 public:
  FanProfileApplier(const FanService& service, const FanControlRegistry& registry);

  ApplyResult Apply(const ApplyRequest& request) const;
  // Whether applying `request` writes its weights to the service: the user profile does, and so
  // does any profile on controls 2 and above; controls 0 and 1 keep theirs under a fixed profile.
  static bool WritesWeights(const ApplyRequest& request);

  // The user curve and weights of the request's control, without the fan stop.
  void SaveUserCurve(const ApplyRequest& request) const;
  // The same on boards with fan stop: a four-point curve whose first point says whether the fan
  // stops below the first chart point ((temperature, 0)) or not ((0, first duty)); assistant fans
  // stop through the service's switch instead. Apply remembers the choice in the registry.
  void SaveUserCurveWithStop(const ApplyRequest& request) const;

 private:
  void ApplyFixedProfile(const ApplyRequest& request) const;

  const FanService& service_;
  const FanControlRegistry& registry_;
};
