#pragma once
// What answers the service's object model: the controls, their settings and the changes made
// to them. Two answer it: the in-process engine on its state file (FanControlEngine) and the
// fan control daemon over the system bus (DaemonClient). Controls are reached by their index in
// the order the backend lists them; a failure names its cause in words a user can read.

#include "core/support/Expected.h"
#include "outside/sensorroles/FanRole.h"
#include "ServiceState.h"

#include <cstddef>
#include <string>

namespace fancontrol {

// Whether changes can be made now.
enum class Availability : int {
  Changeable = 0,  // changes are allowed (perhaps after the user authenticates)
  NotRunning = 1,  // the service is not running: what is shown is read-only
  NotAllowed = 2,  // this user may not change fans on this machine
};

// What an output drives; the program groups its fans by it. The daemon and the window share it.
using ControlRole = sensorroles::FanRole;

class FanControlBackend {
 public:
  virtual ~FanControlBackend() = default;

  virtual Availability CurrentAvailability() = 0;
  // Whether the fan control daemon answers (the window's fan setup runs in it).
  virtual bool AnsweredByDaemon() const { return false; }
  virtual std::size_t ControlCount() = 0;
  virtual core::Expected<ControlState> Control(std::size_t index) = 0;
  virtual core::Expected<ControlRole> Role(std::size_t index) = 0;
  // The curve of profile 0 to 3, or the user's curve for profile 4.
  virtual core::Expected<FanCurve> ProfileCurve(std::size_t index, std::size_t profile) = 0;
  // The active profile's duty at temperature (whole degrees).
  virtual core::Expected<int> CalculatedDuty(std::size_t index, int temperature) = 0;

  virtual core::Status SetDisplayName(std::size_t index, std::string name) = 0;
  virtual core::Status SaveUserCurve(std::size_t index, FanCurve curve) = 0;
  virtual core::Status SaveWeights(std::size_t index, const ThermalWeights& weights) = 0;
  virtual core::Status ApplyProfile(std::size_t index, std::size_t profile) = 0;
  virtual core::Status SetEcMode(std::size_t index, int mode) = 0;
  virtual core::Status SetEcFanStop(std::size_t index, bool stop) = 0;
};

}  // namespace fancontrol
