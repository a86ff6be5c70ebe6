#pragma once
// The library's one connection to the fan control daemon on the system bus
// (DBUS_SYSTEM_BUS_ADDRESS, else the system's). Never starts the daemon by activation and never
// waits long for it: a read that gets no answer fails.

#include "DaemonSnapshot.h"
#include "core/bus/BusHandles.h"
#include "core/support/Expected.h"

#include <string>

namespace quillmon {

class DaemonClient {
 public:
  DaemonClient() = default;
  ~DaemonClient();
  DaemonClient(const DaemonClient&) = delete;
  DaemonClient& operator=(const DaemonClient&) = delete;

  // Whether the daemon's bus name has an owner now (false without a bus).
  bool DaemonRuns();
  // The daemon's sensors with their status, in one call. Connects (again) when needed, so a
  // daemon or bus that went away and came back is read again.
  core::Expected<DaemonSnapshot> Read();
  // The daemon's Backend property: "hwmon" on real chips, "sim" on its simulated board.
  core::Expected<std::string> Backend();

 private:
  core::Status Connect();
  void Disconnect();

  core::bus::BusConnection bus_;
};

}  // namespace quillmon
