#pragma once
// Sleep: the daemon holds a logind delay inhibitor; on PrepareForSleep(true) it gives every
// output back and lets the inhibitor go, so the machine sleeps with the firmware in charge; on
// PrepareForSleep(false) it takes the outputs again and holds a new inhibitor.

#include "FanController.h"

#include <systemd/sd-bus.h>

namespace kelvaned {

class SleepWatch {
 public:
  SleepWatch(sd_bus* bus, FanController& controller);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // Subscribes and takes the inhibitor; without logind the daemon runs on and says so once.
  void Start();
  bool HoldsInhibitor() const { return inhibitor_ >= 0; }

 private:
  static int OnPrepareForSleep(sd_bus_message* signal, void* userdata, sd_bus_error*);
  void TakeInhibitor();
  void ReleaseInhibitor();

  sd_bus* bus_;
  FanController& controller_;
  sd_bus_slot* match_ = nullptr;
  int inhibitor_ = -1;
  bool unavailableLogged_ = false;
};

}  // namespace kelvaned
