#pragma once
// Hears the fan control daemon's Alert signals on the system bus. Only the daemon is believed: a
// signal sent straight to this connection gets past any match rule, so its sender must be the
// unique name that owns org.kelvane.FanControl1 now (followed through NameOwnerChanged).

#include "AlertSignal.h"
#include "core/bus/BusHandles.h"

#include <functional>
#include <string>

namespace kelvanenotify {

class AlertListener {
 public:
  using Handler = std::function<void(AlertSignal)>;

  AlertListener(sd_bus* system, Handler handler);
  AlertListener(const AlertListener&) = delete;
  AlertListener& operator=(const AlertListener&) = delete;

  // Starts listening; false (with a message on stderr) when the matches cannot be made.
  bool Start();

 private:
  static int OnAlert(sd_bus_message* signal, void* userdata, sd_bus_error*);
  static int OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*);
  static int OnOwnerFound(sd_bus_message* reply, void* userdata, sd_bus_error*);

  sd_bus* system_;
  Handler handler_;
  core::bus::BusSlot alertMatch_;
  core::bus::BusSlot ownerMatch_;
  core::bus::BusSlot ownerQuery_;
  std::string daemon_;  // the daemon's unique name, "" while it is not on the bus
  bool forgerySaid_ = false;
};

}  // namespace kelvanenotify
