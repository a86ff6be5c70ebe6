#pragma once
// The service's objects answered by the fan control daemon over the system bus (sd-bus;
// DBUS_SYSTEM_BUS_ADDRESS points tests and the demo at a private bus).
//
// The controls are the daemon's outputs, the CPU fan first, then the chassis fans, then the
// rest, each group in natural order of identity (pwm2 before pwm10). All controls' settings are
// fetched in one call (GetManagedObjects), and one control's again (GetAll) when the daemon says
// they changed (PropertiesChanged); they are kept in between, so reads
// on the paint path cost no round trip; the duty at a temperature is worked out here by the
// daemon's own curve rule (EvaluateCurve over the same curves it sends).
//
// The client follows the daemon's name: when it goes, the last controls known stay readable and
// Availability says the service is not running; when it comes back (or the bus, on a later
// call), the controls are read again and may differ. Changes ask the daemon with interactive
// authorisation allowed, so a polkit agent can ask for a password; a refused change is a
// failure whose message a user can read, and nothing changes here.
//
// An Apply in the window hands over a control's curve, weights, ec mode and fan stop one by one,
// then its ApplyIndex. Those four are checked by the service's rules and held here, read back as
// held, and sent with the ApplyIndex as one ApplyProfile call: one authorisation, one write, and
// all or nothing. When that call is refused (or a held change was), the held changes are
// dropped and the control reads as the daemon has it. A change never followed by an ApplyIndex
// is never sent; the window makes none. The display name is sent at once.

#include "outside/fancontrol/engine/FanControlBackend.h"
#include "core/bus/BusHandles.h"

#include <systemd/sd-bus.h>

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fancontrol {

class DaemonClient : public FanControlBackend {
 public:
  DaemonClient();
  ~DaemonClient() override;
  DaemonClient(const DaemonClient&) = delete;
  DaemonClient& operator=(const DaemonClient&) = delete;

  Availability CurrentAvailability() override;
  bool AnsweredByDaemon() const override { return true; }
  std::size_t ControlCount() override;
  core::Expected<ControlState> Control(std::size_t index) override;
  core::Expected<ControlRole> Role(std::size_t index) override;
  core::Expected<FanCurve> ProfileCurve(std::size_t index, std::size_t profile) override;
  core::Expected<int> CalculatedDuty(std::size_t index, int temperature) override;

  core::Status SetDisplayName(std::size_t index, std::string name) override;
  core::Status SaveUserCurve(std::size_t index, FanCurve curve) override;
  core::Status SaveWeights(std::size_t index, const ThermalWeights& weights) override;
  core::Status ApplyProfile(std::size_t index, std::size_t profile) override;
  core::Status SetEcMode(std::size_t index, int mode) override;
  core::Status SetEcFanStop(std::size_t index, bool stop) override;

 private:
  struct RemoteControl {
    std::string identity;
    std::string path;
    ControlState state;
    ControlRole role = ControlRole::Other;
    std::array<FanCurve, kProfileCount> profiles;
    bool stale = false;
  };
  // What an Apply has handed over for a control; each part left empty keeps the daemon's.
  struct HeldChanges {
    std::optional<FanCurve> userCurve;
    std::optional<ThermalWeights> weights;
    std::optional<int> ecMode;
    std::optional<bool> ecFanStop;
  };
  // Appends a change's arguments; given the identity of the control it goes to.
  using Appender = std::function<int(sd_bus_message*, const std::string& identity)>;

  // Opens the bus unless it is open; false when it cannot be reached (tried again a second
  // later, not on every read).
  bool Connect();
  void Disconnect();
  // Handles the signals that arrived since the last call.
  void Pump();
  bool DaemonOnBus();
  Availability AskAvailability();
  // Brings the list of controls, or one control, up to date when the daemon said it moved.
  void RefreshList();
  bool Fetch(RemoteControl& control);
  // A control's properties (a{sv}) into `control`; false when they cannot be understood.
  static bool ReadControl(sd_bus_message* properties, RemoteControl& control);
  core::Expected<RemoteControl*> Fresh(std::size_t index);
  core::Status Change(std::size_t index, const char* method, const Appender& append);
  // Checks a change with `put` and holds it for the control's next ApplyIndex; a refused one
  // drops what the control held.
  core::Status Hold(std::size_t index,
                    const std::function<std::optional<std::string>(HeldChanges&)>& put);
  void DropHeld(std::size_t index);
  // The control as it reads: the daemon's settings with the held changes over them.
  RemoteControl Viewed(const RemoteControl& control) const;
  static int AppendHeld(sd_bus_message* message, std::size_t profile, const HeldChanges& held);
  std::string RefusalText(const sd_bus_error& error);

  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*);
  static int OnPropertiesChanged(sd_bus_message* message, void* userdata, sd_bus_error*);

  std::mutex lock_;
  core::bus::BusConnection bus_;
  std::vector<core::bus::BusSlot> slots_;  // let go before the connection
  std::chrono::steady_clock::time_point nextConnect_{};
  std::optional<bool> daemonOnBus_;           // unknown until asked, then kept up by the signals
  std::optional<Availability> availability_;  // asked again when the daemon comes or goes
  bool listStale_ = true;
  std::vector<RemoteControl> controls_;      // the last the daemon listed
  std::map<std::string, HeldChanges> held_;  // by control identity
};

}  // namespace fancontrol
