/*
 * Follows which bus connection owns logind's name and gives the outputs to the firmware around
 * sleep. Attach installs two signal matches and sends one owner query. Their callbacks feed
 * SetOwner, which drops any inhibitor tied to a previous owner and asks the current one for a
 * delay inhibitor. PrepareForSleep(true) pauses the driver, closes the inhibitor and arms a
 * one-shot timer that polls the wake evidence every half second. Logind's PrepareForSleep(false),
 * or the evidence, ends the sleep. Every callback finds the watch through userdata, and Detach
 * (run by the destructor too) resets the bus slots that hold those callbacks.
 */
#include "SleepWatch.h"

#include "Log.h"

#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kelvaned {
namespace {

constexpr const char* kLogind = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";
constexpr const char* kBusDriver = "org.freedesktop.DBus";
// sd-event timers count in microseconds, so this is 500 ms between checks of the wake evidence
// while asleep.
constexpr uint64_t kWakeCheckMicroseconds = 500 * 1000;

// Whole seconds, truncated: 2500 ms shows as "2 s".
std::string Seconds(std::chrono::milliseconds length) {
  return std::to_string(length.count() / 1000) + " s";
}

}  // namespace

SleepWatch::SleepWatch(sd_event* loop, OutputDriver& controller,
                       std::chrono::milliseconds sleepWait)
    : loop_(loop),
      controller_(controller),
      sleepWait_(sleepWait),
      evidence_(sleepWait),
      forgeries_(loop) {}

SleepWatch::~SleepWatch() { Detach(); }

void SleepWatch::Attach(sd_bus* bus) {
  // Detaching first means a second Attach on a new connection leaves no slot or inhibitor behind
  // on the old one.
  Detach();
  bus_ = bus;
  // The bus itself vouches for NameOwnerChanged; the rule keeps others' names out.
  int r = sd_bus_add_match(bus_, core::bus::Out(ownerMatch_),
                           "type='signal',sender='org.freedesktop.DBus',"
                           "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                           "member='NameOwnerChanged',arg0='org.freedesktop.login1'",
                           OnOwnerChanged, this);
  // Each step runs only if the one before succeeded, so one log line names the first failing
  // call's errno (r is a negative errno).
  if (r >= 0)
    r = sd_bus_match_signal(bus_, core::bus::Out(sleepMatch_), kLogind, kLogindPath, kLogindManager,
                            "PrepareForSleep", OnPrepareForSleep, this);
  // NameOwnerChanged reports only later changes, so this query covers a logind that was on the bus
  // before the match existed.
  if (r >= 0)
    r = sd_bus_call_method_async(bus_, core::bus::Out(ownerQuery_), kBusDriver,
                                 "/org/freedesktop/DBus", kBusDriver, "GetNameOwner", OnOwnerFound,
                                 this, "s", kLogind);
  if (r < 0) Log(std::string("cannot watch for sleep: ") + std::strerror(-r));
}

void SleepWatch::Detach() {
  sleepMatch_.reset();
  ownerMatch_.reset();
  ownerQuery_.reset();
  // Dropping a pending call's slot keeps its reply callback from running, so no inhibitor
  // descriptor arrives after the detach.
  inhibitCall_.reset();
  ReleaseInhibitor();
  owner_.clear();
  // With ownerKnown_ false, the next connection's first owner report counts as the first one
  // again.
  ownerKnown_ = false;
  bus_ = nullptr;
}

int SleepWatch::OnOwnerFound(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  watch->ownerQuery_.reset();
  const char* owner = nullptr;
  // An error reply (for example, when no one owns the name) and an unreadable reply both count as
  // no owner, which SetOwner logs as logind absent.
  if (sd_bus_message_is_method_error(reply, nullptr) || sd_bus_message_read(reply, "s", &owner) < 0)
    owner = "";
  watch->SetOwner(owner);
  return 1;
}

int SleepWatch::OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  const char* sender = sd_bus_message_get_sender(signal);
  const char *name = nullptr, *before = nullptr, *after = nullptr;
  // The sender and the name are checked again here, not taken on the match's word.
  if (!sender || std::strcmp(sender, kBusDriver) != 0 ||
      sd_bus_message_read(signal, "sss", &name, &before, &after) < 0 ||
      std::strcmp(name, kLogind) != 0)
    return 0;
  // `after` is the new owner's unique name, or empty when the name lost its owner.
  watch->SetOwner(after);
  return 0;
}

void SleepWatch::SetOwner(const std::string& owner) {
  const bool first = !ownerKnown_;
  ownerKnown_ = true;
  // The first report always goes through, even an empty one that equals the empty owner_. After
  // that, a repeat of the same owner changes nothing.
  if (!first && owner == owner_) return;
  // The old logind's inhibitor went with it.
  inhibitCall_.reset();
  ReleaseInhibitor();
  owner_ = owner;
  if (owner_.empty()) {
    Log(first ? "logind is not on the bus: no sleep inhibitor until it comes"
              : "logind left the bus: no sleep inhibitor until it comes back");
    return;
  }
  if (!first) Log("logind is on the bus (" + owner_ + "): taking its sleep inhibitor");
  // No inhibitor is asked for in the middle of a sleep; Wake takes one when the sleep ends.
  if (!asleep_) TakeInhibitor();
}

int SleepWatch::OnPrepareForSleep(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  const char* sender = sd_bus_message_get_sender(signal);
  // A signal addressed to the daemon passes every match: only logind's own counts.
  if (!sender || watch->owner_.empty() || watch->owner_ != sender) {
    watch->forgeries_.Say(std::string("ignoring PrepareForSleep from ") +
                          (sender ? sender : "no sender") + ", which is not logind");
    return 0;
  }
  int sleeping = 0;
  if (sd_bus_message_read(signal, "b", &sleeping) < 0) return 0;
  // A false signal while not asleep (for example, after the timer already woke the watch) only
  // asks for an inhibitor again. TakeInhibitor skips that if one is held or pending.
  if (sleeping)
    watch->Sleep();
  else if (watch->asleep_)
    watch->Wake("awake: taking the outputs again");
  else
    watch->TakeInhibitor();
  return 0;
}

void SleepWatch::Sleep() {
  if (!asleep_) Log("going to sleep: giving every output back");
  asleep_ = true;
  // The outputs are given back before the inhibitor is closed, so the firmware holds the fans
  // before the delay lock stops holding back the sleep. A second announcement runs all of this
  // again and restarts the timing.
  controller_.PauseForSleep();
  inhibitCall_.reset();
  ReleaseInhibitor();
  evidence_.Announced();
  CheckWakeSoon();
}

void SleepWatch::Wake(const std::string& why) {
  Log(why);
  asleep_ = false;
  wakeCheck_.reset();
  controller_.WakeFromSleep();
  TakeInhibitor();
}

void SleepWatch::CheckWakeSoon() {
  uint64_t now = 0;
  sd_event_now(loop_, CLOCK_MONOTONIC, &now);
  // The first call creates the timer with 100 ms accuracy. Later calls re-arm the same source,
  // since a one-shot source is left disabled after it fires.
  if (!wakeCheck_) {
    sd_event_add_time(loop_, core::bus::Out(wakeCheck_), CLOCK_MONOTONIC,
                      now + kWakeCheckMicroseconds, 100000, OnCheckWake, this);
    return;
  }
  sd_event_source_set_time(wakeCheck_.get(), now + kWakeCheckMicroseconds);
  sd_event_source_set_enabled(wakeCheck_.get(), SD_EVENT_ONESHOT);
}

int SleepWatch::OnCheckWake(sd_event_source*, uint64_t, void* userdata) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  switch (watch->evidence_.Check()) {
    case WakeEvidence::Outcome::Resumed:
      watch->Wake(
          "the machine slept and woke, but logind did not say so: taking the outputs "
          "again");
      break;
    // With a 30000 ms wait, the message reads "no sleep came within 30 s of its announcement".
    case WakeEvidence::Outcome::NoSleep:
      watch->Wake("no sleep came within " + Seconds(watch->sleepWait_) +
                  " of its announcement (cancelled?): taking the outputs again");
      break;
    case WakeEvidence::Outcome::Waiting:
      // Waiting re-arms the timer, so polling goes on until Resumed or NoSleep comes, or logind's
      // wake signal runs Wake, which drops the timer.
      watch->CheckWakeSoon();
      break;
  }
  return 0;
}

void SleepWatch::TakeInhibitor() {
  // The guards keep requests from stacking: nothing is sent while a descriptor is held, a request
  // is in flight, no bus is attached, or logind is absent.
  if (inhibitor_ >= 0 || inhibitCall_ || !bus_ || owner_.empty()) return;
  // Addressed to logind's current unique name with mode "delay". Sleep then waits only until the
  // descriptor is closed.
  int r = sd_bus_call_method_async(bus_, core::bus::Out(inhibitCall_), owner_.c_str(), kLogindPath,
                                   kLogindManager, "Inhibit", OnInhibitor, this, "ssss", "sleep",
                                   "kelvaned", "Giving the fans back to the firmware", "delay");
  if (r < 0) Log(std::string("cannot ask logind for a sleep inhibitor: ") + std::strerror(-r));
}

int SleepWatch::OnInhibitor(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  SleepWatch* watch = static_cast<SleepWatch*>(userdata);
  watch->inhibitCall_.reset();
  int descriptor = -1;
  if (const sd_bus_error* error = sd_bus_message_get_error(reply)) {
    // An error is logged once until an inhibitor is obtained again.
    if (!watch->unavailableLogged_)
      Log(std::string("no sleep inhibitor (") + (error->message ? error->message : error->name) +
          "); outputs are still given back on PrepareForSleep");
    watch->unavailableLogged_ = true;
  } else if (sd_bus_message_read(reply, "h", &descriptor) >= 0 && !watch->asleep_) {
    watch->inhibitor_ = fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    watch->unavailableLogged_ = false;
  }
  return 1;
}

void SleepWatch::ReleaseInhibitor() {
  // Closing the descriptor is what lets logind's delay lock go.
  if (inhibitor_ >= 0) close(inhibitor_);
  inhibitor_ = -1;
}

}  // namespace kelvaned
