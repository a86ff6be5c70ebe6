#pragma once
// The fan setup on the bus (see daemon/data/org.kelvane.FanControl1.xml): the Manager's
// StartSetup, CancelSetup, ListFanSetup, SetupRunning, SetupProgress and SetupFinished, and each
// Control's Fans, SetupState, StopDuty, StartDuty, MaxRpm and Calibration. BusApi publishes the
// members and hands their calls here. A setup belongs to the connection it was started on: the
// daemon watches its caller and ends it when the caller leaves the bus, and ends it when the
// connection itself goes.

#include "Authorizer.h"
#include "core/bus/BusHandles.h"
#include "OutputDriver.h"
#include "SetupSession.h"

#include <systemd/sd-bus.h>

#include <memory>
#include <string>

namespace kelvaned {

class SetupBus {
 public:
  SetupBus(sd_bus* bus, OutputDriver& driver, Authorizer& authorizer);
  ~SetupBus();
  SetupBus(const SetupBus&) = delete;
  SetupBus& operator=(const SetupBus&) = delete;

  // The Manager methods StartSetup, CancelSetup and ListFanSetup, by the call's member.
  int Call(sd_bus_message* call);
  int AppendRunning(sd_bus_message* reply) const;

  static bool IsControlProperty(const char* property);
  int AppendControlProperty(sd_bus_message* reply, const std::string& identity,
                            const char* property) const;

 private:
  int StartSetup(sd_bus_message* call);
  int CancelSetup(sd_bus_message* call);
  int ListFanSetup(sd_bus_message* call) const;
  // Ends the setup when `caller` leaves the bus; false when it has left already.
  bool WatchCaller(const std::string& caller);
  static int OnNameOwnerChanged(sd_bus_message* message, void* userdata, sd_bus_error*);
  void OnProgress(const SetupProgress& progress);
  void OnOutputDone(const std::string& identity);
  void OnFinished(bool completed, const std::string& reason);
  const char* SetupStateOf(const std::string& identity) const;

  sd_bus* bus_;
  OutputDriver& driver_;
  Authorizer& authorizer_;
  std::string caller_;  // the unique name that started the setup
  core::bus::BusSlot callerWatch_;
  std::unique_ptr<SetupSession> session_;
};

}  // namespace kelvaned
