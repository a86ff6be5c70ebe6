/*
 * Wraps the service's automation manager and its Controls collection, and reaches every value
 * through member-name lookups on objects fetched fresh on each call. Connected depends only on the
 * cached Controls collection, which Take fills along with the manager and the constraint type.
 * Every per-control accessor goes through Control, which raises when unconnected, and profile
 * accessors chain from it into Profiles. Writes to weights and the user curve end in the service's
 * own save call.
 */
#include "scenes/shared/FanService.h"

namespace {

using core::Variant;
using platform::OleObject;

constexpr char16_t kServiceProgId[] = u"NorvikFanControlService.FanControlManager";

}  // namespace

FanService::FanService(const OleObject& manager) { Take(manager); }

void FanService::Connect() {
  // If creation raises, Take never runs, so the object stays unconnected and a later Connect tries
  // again.
  if (!Connected()) Take(platform::CreateOleObject(kServiceProgId));
}

void FanService::Take(const OleObject& manager) {
  constraintType_ = manager.Get("ConstraintType").ToInt();
  // controls_ is assigned only after its lookup succeeds, so a failing Take leaves the connected
  // state as it was.
  controls_ = manager.GetObject("Controls");
  manager_ = manager;
}

FanService::Availability FanService::CurrentAvailability() const {
  if (!Connected()) return Availability::NotRunning;
  const int availability = manager_->Get("Availability").ToInt();
  if (availability == static_cast<int>(Availability::NotAllowed)) return Availability::NotAllowed;
  // Any number other than 0 or 2, for example 1 or 7, reads as NotRunning.
  return availability == 0 ? Availability::Changeable : Availability::NotRunning;
}

bool FanService::AnsweredByDaemon() const {
  if (!Connected()) return false;
  try {
    return manager_->Get("Daemon").ToBool();
  } catch (const platform::EOleError&) {
    return false;
  }
}

std::string FanService::CauseOf(const platform::EOleError& error) {
  // "FanControlManager.Controls.Item(0).ApplyIndex(4): <cause>"; the path holds no ": ".
  const std::string message = error.what();
  // The split is at the first ": ". For example, "…ApplyIndex(4): access denied" gives "access
  // denied", and a message without ": " is returned whole.
  const std::size_t colon = message.find(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

int FanService::ControlCount() const {
  // Raising the same exception type the service's own failures use lets callers catch a single
  // type.
  if (!Connected()) throw platform::EOleError("the fan control service is not connected");
  return controls_->Get("Count").ToInt();
}

OleObject FanService::Control(int control) const {
  if (!Connected()) throw platform::EOleError("the fan control service is not connected");
  return controls_->GetObject("Item", {Variant(control)});
}

OleObject FanService::Profile(int control, int profile) const {
  // The profile index goes to the service unchecked; the service raises if it is out of range.
  return Control(control).GetObject("Profiles").GetObject("Item", {Variant(profile)});
}

UnicodeString FanService::ControlName(int control) const {
  return Control(control).Get("Name").ToString();
}

FanService::Role FanService::ControlRole(int control) const {
  // The raw role number is converted by the shared role rule, whose numbers FanControlNamesOf also
  // uses as group numbers.
  return sensorroles::FanRoleFromNumber(Control(control).Get("Role").ToInt());
}

UnicodeString FanService::DisplayName(int control) const {
  return Control(control).Get("DisplayName").ToString();
}

void FanService::SetDisplayName(int control, const UnicodeString& name) const {
  Control(control).Put("DisplayName", Variant(name));
}

int FanService::MinimalDuty(int control) const {
  return Control(control).Get("MinimalDuty").ToInt();
}

int FanService::ActiveProfile(int control) const {
  return Control(control).Get("StartupProfileIndex").ToInt();
}

int FanService::ProfileCount(int control) const {
  return Control(control).GetObject("Profiles").Get("Count").ToInt();
}

UnicodeString FanService::ProfileName(int control, int profile) const {
  return Profile(control, profile).Get("Name").ToString();
}

std::vector<CurvePoint> FanService::ProfileCurve(int control, int profile) const {
  const OleObject curve = Profile(control, profile).GetObject("FanCurve");
  std::vector<CurvePoint> points;
  const int count = curve.Get("Count").ToInt();
  for (int i = 0; i < count; ++i) {
    const OleObject point = curve.GetObject("Item", {Variant(i)});
    // The service's Speed member fills CurvePoint::Duty.
    points.push_back({point.Get("Temperature").ToInt(), point.Get("Speed").ToInt()});
  }
  return points;
}

int FanService::UserCurvePointCount(int control) const {
  return Profile(control, kUserProfile).GetObject("FanCurve").Get("Count").ToInt();
}

std::vector<unsigned long> FanService::Weights(int control) const {
  const OleObject weights = Control(control).GetObject("ThermalWeights");
  std::vector<unsigned long> result;
  const int count = weights.Get("Count").ToInt();
  for (int k = 0; k < count; ++k) result.push_back(weights.Get("Item", {Variant(k)}).ToUnsigned());
  return result;
}

void FanService::SaveWeights(int control, const std::vector<unsigned long>& weights) const {
  const OleObject thermalWeights = Control(control).GetObject("ThermalWeights");
  const int count = thermalWeights.Get("Count").ToInt();
  for (int k = 0; k < count; ++k) {
    // Weights missing from `weights` are written as 0, and extra ones are ignored. For example, a
    // count of 3 with {50, 30} writes 50, 30, 0.
    const unsigned long weight = static_cast<std::size_t>(k) < weights.size() ? weights[k] : 0;
    thermalWeights.Put("Item", {Variant(static_cast<unsigned>(k))}, Variant(weight));
  }
  // Save is called once, after every item has been written.
  thermalWeights.Call("Save");
}

int FanService::CalculatedDuty(int control, int temperature) const {
  // The service answers a byte.
  return Control(control).Get("CalculatedDuty", {Variant(temperature)}).ToInt() & 0xFF;
}

void FanService::SetEcMode(int control, int mode) const {
  Control(control).Put("EcMode", Variant(mode));
}

void FanService::SetEcFanStop(int control, bool stop) const {
  Control(control).Put("EcFanStop", Variant(stop));
}

void FanService::SaveUserCurve(int control, const std::vector<CurvePoint>& points) const {
  const OleObject target = Control(control);
  const OleObject profiles = target.GetObject("Profiles");
  const OleObject curve = profiles.GetObject("Item", {Variant(kUserProfile)}).GetObject("FanCurve");
  // The curve grows until it holds at least points.size() items; for example, a curve of 3 points
  // given 4 points gains one. A longer curve is never shrunk.
  for (int count = curve.Get("Count").ToInt(); count < static_cast<int>(points.size()); ++count)
    curve.Call("AddPoint", {Variant(0), Variant(0)});
  unsigned item = 0;
  for (const CurvePoint& point : points) {
    const OleObject written = curve.GetObject("Item", {Variant(item++)});
    written.Put("Temperature", Variant(point.Temperature));
    written.Put("Speed", Variant(point.Duty));
  }
  // The same curve object goes to NormalizeFanCurve first and SaveUserProfile second, so the save
  // sees the curve after that call.
  target.Call("NormalizeFanCurve", {curve.AsVariant()});
  profiles.Call("SaveUserProfile", {curve.AsVariant()});
}

void FanService::ApplyProfile(int control, int profile) const {
  // Profile 4 (kUserProfile) selects the user curve.
  Control(control).Call("ApplyIndex", {Variant(profile)});
}
