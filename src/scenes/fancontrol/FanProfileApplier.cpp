#include "scenes/fancontrol/FanProfileApplier.h"

namespace {

using platform::OleObject;
using platform::Variant;

constexpr unsigned long kFullWeight = 100;

OleObject UserCurve(const OleObject& profiles) {
  return profiles.GetObject("Item", {Variant(kUserProfile)}).GetObject("FanCurve");
}

void WritePoint(const OleObject& curve, unsigned item, const CurvePoint& point) {
  const OleObject target = curve.GetObject("Item", {Variant(item)});
  target.Put("Temperature", Variant(point.Temperature));
  target.Put("Speed", Variant(point.Duty));
}

}  // namespace

FanProfileApplier::FanProfileApplier(OleObject controlsCollection,
                                     const FanControlRegistry& switches)
    : controls(std::move(controlsCollection)), registry(switches) {}

OleObject FanProfileApplier::Control(int control) const {
  return controls.GetObject("Item", {Variant(control)});
}

ApplyResult FanProfileApplier::Apply(const ApplyRequest& request) const {
  // Checked before anything is written, so a refused Apply leaves the service and the registry
  // exactly as they were.
  if (request.profile == kUserProfile && request.weightSum < kFullWeight) {
    return {ApplyOutcome::WeightsRefused};
  }
  if (request.control < 0 || request.profile < 0) return {ApplyOutcome::NothingToApply};

  registry.WriteFanOffSelected(request.control, false);
  OleObject control = Control(request.control);
  int profile = request.profile;
  if (profile == kUserProfile) {
    if (request.fanStopSupported) {
      SaveUserCurveWithStop(request);
    } else {
      SaveUserCurve(request);
    }
  } else {
    ApplyFixedProfile(request, control);
    // "Fan-Off" runs as the user profile with the fan stop on.
    if (profile == kFanOffProfile) profile = kUserProfile;
  }
  control.Call("ApplyIndex", {Variant(profile)});
  return {ApplyOutcome::Applied, profile};
}

bool FanProfileApplier::WritesWeights(const ApplyRequest& request) {
  // Controls 0 and 1 keep their weights under a fixed profile: the service follows the CPU
  // temperature for them.
  return request.profile == kUserProfile || request.control >= 2;
}

void FanProfileApplier::ApplyFixedProfile(const ApplyRequest& request, OleObject& control) const {
  if (WritesWeights(request)) WriteWeights(control, request.weights);
  control.Put("EcMode", Variant(0));
  if (request.profile == kFanOffProfile) {
    registry.WriteFanOffSelected(request.control, true);
    const OleObject profiles = control.GetObject("Profiles");
    const OleObject curve = UserCurve(profiles);
    WritePoints(curve, request.points, 0);
    SaveCurve(control, profiles, curve);
    control.Put("EcFanStop", Variant(true));
  } else {
    control.Put("EcFanStop", Variant(false));
  }
}

void FanProfileApplier::SaveUserCurve(const ApplyRequest& request) const {
  const OleObject control = Control(request.control);
  const OleObject profiles = control.GetObject("Profiles");
  const OleObject curve = UserCurve(profiles);
  WritePoints(curve, request.points, 0);
  SaveCurve(control, profiles, curve);
  WriteWeights(control, request.weights);
  control.Put("EcMode", Variant(1));
}

void FanProfileApplier::SaveUserCurveWithStop(const ApplyRequest& request) const {
  const OleObject control = Control(request.control);
  const OleObject profiles = control.GetObject("Profiles");
  const OleObject curve = UserCurve(profiles);
  const int count = curve.Get("Count").ToInt();
  const bool stop = request.autoStop;
  const CurvePoint first = request.points.empty() ? CurvePoint{} : request.points.front();
  if (!stop || request.assistantFan) {
    unsigned item = 0;
    if (count == 4) {
      WritePoint(curve, 0, {0, first.Duty});
      item = 1;
    }
    WritePoints(curve, request.points, item);
  } else {
    if (count == 3) curve.Call("AddPoint", {Variant(0), Variant(0)});
    WritePoint(curve, 0, {first.Temperature, 0});
    WritePoints(curve, request.points, 1);
  }
  SaveCurve(control, profiles, curve);
  WriteWeights(control, request.weights);
  control.Put("EcMode", Variant(1));
  if (request.assistantFan) control.Put("EcFanStop", Variant(stop));
  registry.WriteStopSetting(request.control, stop);
}

void FanProfileApplier::WritePoints(const OleObject& curve, const std::vector<CurvePoint>& points,
                                    unsigned firstItem) {
  unsigned item = firstItem;
  for (const CurvePoint& point : points) WritePoint(curve, item++, point);
}

void FanProfileApplier::SaveCurve(const OleObject& control, const OleObject& profiles,
                                  const OleObject& curve) {
  control.Call("NormalizeFanCurve", {curve.AsVariant()});
  profiles.Call("SaveUserProfile", {curve.AsVariant()});
}

void FanProfileApplier::WriteWeights(const OleObject& control,
                                     const std::vector<unsigned long>& weights) const {
  const OleObject thermalWeights = control.GetObject("ThermalWeights");
  const int count = thermalWeights.Get("Count").ToInt();
  for (int k = 0; k < count; ++k) {
    // A source the sensor model does not list cannot be linked, so it carries no weight.
    const unsigned long weight = static_cast<std::size_t>(k) < weights.size() ? weights[k] : 0;
    thermalWeights.Put("Item", {Variant(static_cast<unsigned>(k))}, Variant(weight));
  }
  thermalWeights.Call("Save");
}
