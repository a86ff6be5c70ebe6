// The one door to the fan control service: its controls, their profiles and curves, the thermal
// weights, the duty a control runs at, and the writes that change how a fan runs. Behind it the
// service is an automation object reached by member names; nothing outside this class knows
// those names. Every failing call raises platform::EOleError, whose message names the object
// path and the member, and is left to the caller (the application's exception dialog).
//
// Controls are listed CPU fans first, then chassis fans, then the rest; each says which it is
// (ControlRole). Profiles: 0 to 3 the service's fixed profiles, 4 the user profile. The service
// may be the daemon, which can be gone or refuse a change: Availability says so beforehand, and
// CauseOf gives a refusal's words without the object path.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Automation.h"
#include "platform/Types.h"
#include "scenes/shared/CurvePoint.h"
#include "outside/sensorroles/FanRole.h"

class FanService {
 public:
  static constexpr int kUserProfile = 4;

  // Whether fans can be changed now.
  enum class Availability : int {
    Changeable = 0,
    NotRunning = 1,  // the service is not running; what it showed last is read-only
    NotAllowed = 2,  // this user may not change fans on this machine
  };
  // What a control drives: the role the daemon and the fan engine decide by the same rule.
  using Role = sensorroles::FanRole;

  // Not yet connected: each user connects when it is built, as every user once created its own
  // manager, so a service that cannot be reached is reported to each of them.
  FanService() = default;
  // Over a manager object already created (tests and tools).
  explicit FanService(const platform::OleObject& manager);

  // Creates the service's manager object unless that was done; raises when the service cannot
  // be reached (a later call tries again).
  void Connect();
  bool Connected() const { return controls_.has_value(); }

  // Every operation below needs the service connected, and raises otherwise.

  Availability CurrentAvailability() const;
  // Whether the fan control daemon answers the service (the fan setup runs in it); false for the
  // in-process service and for a service library that does not say.
  bool AnsweredByDaemon() const;

  // Above 0 the service wants convex user curves.
  int ConstraintType() const { return constraintType_; }
  int ControlCount() const;
  // The control's own name (chassis controls contain "Chassis") and the name the user sees.
  UnicodeString ControlName(int control) const;
  UnicodeString DisplayName(int control) const;
  Role ControlRole(int control) const;
  void SetDisplayName(int control, const UnicodeString& name) const;
  // The lowest duty the control runs at (0 to 255).
  int MinimalDuty(int control) const;
  // The profile the control runs now.
  int ActiveProfile(int control) const;
  int ProfileCount(int control) const;
  // The profile's name: a key of the language file.
  UnicodeString ProfileName(int control, int profile) const;
  // Every point of the profile's curve (3 or 4), in the service's order.
  std::vector<CurvePoint> ProfileCurve(int control, int profile) const;
  // The number of points the user profile's curve holds now.
  int UserCurvePointCount(int control) const;
  // The thermal weights in percent, one per temperature source the service knows.
  std::vector<unsigned long> Weights(int control) const;
  // Writes and saves every weight the service knows; a source missing from `weights` gets 0.
  void SaveWeights(int control, const std::vector<unsigned long>& weights) const;
  // The duty (0 to 255) the control's running profile gives at `temperature` whole degrees.
  int CalculatedDuty(int control, int temperature) const;
  // 1 when the control follows the user curve, 0 for the fixed profiles.
  void SetEcMode(int control, int mode) const;
  // The service's own fan stop switch (the assistant fans stop through it).
  void SetEcFanStop(int control, bool stop) const;
  // Writes `points` into the user profile's curve from its first point on (temperature, then
  // duty), after growing a shorter curve by (0, 0) points; points beyond `points` keep their
  // values. Then the service normalises and saves the curve.
  void SaveUserCurve(int control, const std::vector<CurvePoint>& points) const;
  // Makes the control run `profile` (0 to 4).
  void ApplyProfile(int control, int profile) const;

  // The words of a failure the service gave, without the object path before them.
  static std::string CauseOf(const platform::EOleError& error);

 private:
  platform::OleObject Control(int control) const;
  platform::OleObject Profile(int control, int profile) const;

  void Take(const platform::OleObject& manager);

  std::optional<platform::OleObject> manager_;
  std::optional<platform::OleObject> controls_;
  int constraintType_ = 0;
};
