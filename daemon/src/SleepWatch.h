#pragma once
// Sleep: the daemon holds a logind delay inhibitor; on PrepareForSleep(true) it gives every
// output back and lets the inhibitor go, so the machine sleeps with the firmware in charge; on
// PrepareForSleep(false) it takes the outputs again and holds a new inhibitor.
//
// Only logind is heard: a signal sent straight to the daemon reaches it whatever the match says,
// so the sender must be the unique name that owns org.freedesktop.login1 now (followed through
// the bus's NameOwnerChanged); anything else is logged and ignored. A logind that comes later (or
// again) is asked for the inhibitor then. When the wake signal does not come, the outputs are
// taken again anyway: once the clocks show the machine slept and woke, or when no sleep came
// within the wait after the announcement (a cancelled sleep).
//
// The watch outlives a bus connection: a lost bus detaches it and a new one attaches it again,
// while a sleep under way goes on being timed.

#include "core/bus/BusHandles.h"
#include "CoalescedLog.h"
#include "OutputDriver.h"
#include "WakeEvidence.h"

#include <chrono>
#include <string>

namespace kelvaned {

class SleepWatch {
 public:
  SleepWatch(sd_event* loop, OutputDriver& controller, std::chrono::milliseconds sleepWait);
  ~SleepWatch();
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // Follows logind on `bus`: who it is, its sleep signals, and its inhibitor while it is there.
  void Attach(sd_bus* bus);
  // The bus went away: lets go of everything on it, the inhibitor too.
  void Detach();

 private:
  static int OnPrepareForSleep(sd_bus_message* signal, void* userdata, sd_bus_error*);
  static int OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*);
  static int OnOwnerFound(sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int OnInhibitor(sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int OnCheckWake(sd_event_source*, uint64_t, void* userdata);
  void SetOwner(const std::string& owner);
  void Sleep();
  void Wake(const std::string& why);
  void CheckWakeSoon();
  void TakeInhibitor();
  void ReleaseInhibitor();

  sd_event* loop_;
  OutputDriver& controller_;
  const std::chrono::milliseconds sleepWait_;
  WakeEvidence evidence_;
  CoalescedLog forgeries_;
  sd_bus* bus_ = nullptr;
  std::string owner_;        // logind's unique name; empty while it is not on the bus
  bool ownerKnown_ = false;  // the bus has said who owns logind's name (or that no one does)
  core::bus::BusSlot sleepMatch_;
  core::bus::BusSlot ownerMatch_;
  core::bus::BusSlot ownerQuery_;
  core::bus::BusSlot inhibitCall_;
  core::bus::EventSource wakeCheck_;
  int inhibitor_ = -1;
  bool asleep_ = false;
  bool unavailableLogged_ = false;
};

}  // namespace kelvaned
