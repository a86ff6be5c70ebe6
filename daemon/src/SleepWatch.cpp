#include "SleepWatch.h"

#include "Log.h"

#include <fcntl.h>
#include <unistd.h>

namespace kelvaned {

SleepWatch::SleepWatch(sd_bus* bus, FanController& controller)
    : bus_(bus), controller_(controller) {}

SleepWatch::~SleepWatch() {
  sd_bus_slot_unref(match_);
  ReleaseInhibitor();
}

void SleepWatch::Start() {
  int r = sd_bus_match_signal(bus_, &match_, "org.freedesktop.login1", "/org/freedesktop/login1",
                              "org.freedesktop.login1.Manager", "PrepareForSleep",
                              OnPrepareForSleep, this);
  if (r < 0) Log("cannot watch for sleep: " + std::string(strerror(-r)));
  TakeInhibitor();
}

void SleepWatch::TakeInhibitor() {
  if (inhibitor_ >= 0) return;
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  int r = sd_bus_call_method(bus_, "org.freedesktop.login1", "/org/freedesktop/login1",
                             "org.freedesktop.login1.Manager", "Inhibit", &error, &reply, "ssss",
                             "sleep", "kelvaned", "Giving the fans back to the firmware", "delay");
  int descriptor = -1;
  if (r >= 0) r = sd_bus_message_read(reply, "h", &descriptor);
  if (r >= 0) {
    inhibitor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    unavailableLogged_ = false;
  } else if (!unavailableLogged_) {
    Log(std::string("no sleep inhibitor (") + (error.message ? error.message : strerror(-r)) +
        "); outputs are still given back on PrepareForSleep");
    unavailableLogged_ = true;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
}

void SleepWatch::ReleaseInhibitor() {
  if (inhibitor_ >= 0) close(inhibitor_);
  inhibitor_ = -1;
}

int SleepWatch::OnPrepareForSleep(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  int sleeping = 0;
  if (sd_bus_message_read(signal, "b", &sleeping) < 0) return 0;
  if (sleeping) {
    Log("going to sleep: giving every output back");
    watch->controller_.PauseForSleep();
    watch->ReleaseInhibitor();
  } else {
    Log("awake: taking the outputs again");
    watch->controller_.WakeFromSleep();
    watch->TakeInhibitor();
  }
  return 0;
}

}  // namespace kelvaned
