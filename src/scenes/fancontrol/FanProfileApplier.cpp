#include "scenes/fancontrol/FanProfileApplier.h"

#include <optional>

namespace {

constexpr unsigned long kFullWeight = 100;

}  // namespace

FanProfileApplier::FanProfileApplier(const FanService& service, const FanControlRegistry& registry)
    : service_(service), registry_(registry) {}

ApplyResult FanProfileApplier::Apply(const ApplyRequest& request) const {
  // Checked before anything is written, so a refused Apply leaves the service and the registry
  // exactly as they were.
  if (request.profile == kUserProfile && request.weightSum < kFullWeight) {
    return {ApplyOutcome::WeightsRefused, -1, {}};
  }
  if (request.control < 0 || request.profile < 0) return {ApplyOutcome::NothingToApply, -1, {}};

  int profile = request.profile;
  if (profile == kUserProfile) {
    if (request.fanStopSupported) {
      SaveUserCurveWithStop(request);
    } else {
      SaveUserCurve(request);
    }
  } else {
    ApplyFixedProfile(request);
    // "Fan-Off" runs as the user profile with the fan stop on.
    if (profile == kFanOffProfile) profile = kUserProfile;
  }
  service_.ApplyProfile(request.control, profile);
  // The switches go last and together, once the service runs what they describe.
  const std::optional<bool> stop = request.profile == kUserProfile && request.fanStopSupported
                                       ? std::optional<bool>(request.autoStop)
                                       : std::nullopt;
  return {ApplyOutcome::Applied, profile,
          registry_.WriteSwitches(request.control, stop, request.profile == kFanOffProfile)};
}

bool FanProfileApplier::WritesWeights(const ApplyRequest& request) {
  // Controls 0 and 1 keep their weights under a fixed profile: the service follows the CPU
  // temperature for them.
  return request.profile == kUserProfile || request.control >= 2;
}

void FanProfileApplier::ApplyFixedProfile(const ApplyRequest& request) const {
  if (WritesWeights(request)) service_.SaveWeights(request.control, request.weights);
  service_.SetEcMode(request.control, 0);
  if (request.profile == kFanOffProfile) {
    service_.SaveUserCurve(request.control, request.points);
    service_.SetEcFanStop(request.control, true);
  } else {
    service_.SetEcFanStop(request.control, false);
  }
}

void FanProfileApplier::SaveUserCurve(const ApplyRequest& request) const {
  service_.SaveUserCurve(request.control, request.points);
  service_.SaveWeights(request.control, request.weights);
  service_.SetEcMode(request.control, 1);
}

void FanProfileApplier::SaveUserCurveWithStop(const ApplyRequest& request) const {
  const bool stop = request.autoStop;
  const CurvePoint first = request.points.empty() ? CurvePoint{} : request.points.front();
  std::vector<CurvePoint> curve;
  if (!stop || request.assistantFan) {
    // A four-point curve keeps its leading point, which then says the fan never stops.
    if (service_.UserCurvePointCount(request.control) == 4) curve.push_back({0, first.Duty});
  } else {
    // The stop point: below the first chart point the fan stands still.
    curve.push_back({first.Temperature, 0});
  }
  curve.insert(curve.end(), request.points.begin(), request.points.end());
  service_.SaveUserCurve(request.control, curve);
  service_.SaveWeights(request.control, request.weights);
  service_.SetEcMode(request.control, 1);
  if (request.assistantFan) service_.SetEcFanStop(request.control, stop);
}
