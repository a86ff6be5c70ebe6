// The fan control daemon over the system bus (sd-bus; DBUS_SYSTEM_BUS_ADDRESS points tests and
// the demo chain at a private bus). One connection for the program's life: the daemon stops a
// setup when the client that started it leaves the bus, so the setup lasts as long as the window.
//
// Reads give up after a few seconds, so a daemon that hangs cannot hold the window for long;
// changes allow interactive authorisation (a polkit agent may ask for a password) and wait as
// long as the user takes. The bus is looked for again a second after it could not be reached.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "core/bus/BusHandles.h"
#include "system/fansetup/FanDaemon.h"

namespace fansetup {

class FanDaemonBusClient : public FanDaemon {
 public:
  FanDaemonBusClient() = default;
  ~FanDaemonBusClient() override = default;
  FanDaemonBusClient(const FanDaemonBusClient&) = delete;
  FanDaemonBusClient& operator=(const FanDaemonBusClient&) = delete;

  bool Reachable() override;
  core::Expected<std::vector<ControlSetup>> ListFanSetup() override;
  core::Expected<std::vector<DaemonControl>> ListControls() override;
  core::Expected<std::vector<DoctorFinding>> Diagnose() override;
  core::Expected<bool> SetupRunning() override;
  core::Expected<std::vector<CalibrationPoint>> Calibration(const std::string& control) override;
  core::Status StartSetup(const std::vector<std::string>& controls) override;
  core::Status CancelSetup() override;
  std::vector<SetupEvent> TakeSetupEvents() override;
  core::Status SetPlacement(const std::string& control, const std::string& header,
                            FanPurpose purpose) override;
  core::Status SetDisplayName(const std::string& control, const std::string& name) override;
  core::Status Identify(const std::string& control) override;
  core::Status Release(const std::string& control) override;

 private:
  // Fills the call's arguments.
  using Appender = std::function<int(sd_bus_message*)>;
  // Reads the reply; a negative errno when it is not understood.
  using Reader = std::function<int(sd_bus_message*)>;

  // Opens the bus and subscribes to the daemon's signals unless that was done.
  bool Connect();
  void Disconnect();
  // Handles what arrived since the last call.
  void Pump();
  core::Status Call(const std::string& path, const char* interface, const char* method,
                    const Appender& append, const Reader& read, bool change);
  core::Status Read(const char* method, const Reader& read);
  core::Status Change(const std::string& path, const char* interface, const char* method,
                      const Appender& append);
  static std::string ControlPath(const std::string& control);
  std::string FailureText(const sd_bus_error& error, int r);

  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*);
  static int OnSetupProgress(sd_bus_message* message, void* userdata, sd_bus_error*);
  static int OnSetupFinished(sd_bus_message* message, void* userdata, sd_bus_error*);

  core::bus::BusConnection bus_;
  std::vector<core::bus::BusSlot> slots_;  // let go before the connection
  std::chrono::steady_clock::time_point nextConnect_{};
  bool setupStartedHere_ = false;  // a setup this client started has not ended yet
  std::vector<SetupEvent> events_;
};

}  // namespace fansetup
