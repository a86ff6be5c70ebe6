/*
 * Follows who owns the daemon's bus name and passes on only the Alert signals that owner sends.
 * Start installs a NameOwnerChanged match, the Alert match and an asynchronous GetNameOwner query.
 * OnOwnerFound and OnOwnerChanged keep daemon_ current, and OnAlert checks each signal's sender
 * against it before parsing the signal and calling the handler. The listener is the userdata of
 * all three slots, so it must stay at its address while they live.
 */
#include "AlertListener.h"

#include "core/bus/BusNames.h"

#include <cstdio>
#include <cstring>

namespace kelvanenotify {
namespace {

constexpr const char* kBusDriver = "org.freedesktop.DBus";

}  // namespace

AlertListener::AlertListener(sd_bus* system, Handler handler)
    : system_(system), handler_(std::move(handler)) {}

bool AlertListener::Start() {
  using namespace kelvaned::bus;
  // The owner match goes in before the query is sent, so an owner change between the two is still
  // heard.
  int r = sd_bus_add_match(system_, core::bus::Out(ownerMatch_),
                           "type='signal',sender='org.freedesktop.DBus',"
                           "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                           "member='NameOwnerChanged',arg0='org.kelvane.FanControl1'",
                           OnOwnerChanged, this);
  // Each step runs only if the previous one succeeded; r keeps the first failure for the message.
  if (r >= 0)
    r = sd_bus_match_signal(system_, core::bus::Out(alertMatch_), kServiceName, kRootPath,
                            kManagerInterface, "Alert", OnAlert, this);
  if (r >= 0)
    r = sd_bus_call_method_async(system_, core::bus::Out(ownerQuery_), kBusDriver,
                                 "/org/freedesktop/DBus", kBusDriver, "GetNameOwner", OnOwnerFound,
                                 this, "s", kServiceName);
  if (r < 0)
    std::fprintf(stderr, "kelvane-notify: cannot listen for the daemon's alerts: %s\n",
                 std::strerror(-r));
  return r >= 0;
}

int AlertListener::OnOwnerFound(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  AlertListener& listener = *static_cast<AlertListener*>(userdata);
  // Releasing the slot ends the query. OnOwnerChanged releases it early, so a stale answer cannot
  // overwrite a newer owner.
  listener.ownerQuery_.reset();
  const char* owner = nullptr;
  // A daemon not running yet is no error: its NameOwnerChanged comes when it starts.
  if (!sd_bus_message_is_method_error(reply, nullptr) &&
      sd_bus_message_read(reply, "s", &owner) >= 0)
    listener.daemon_ = owner;
  std::fprintf(stderr, "kelvane-notify: listening for the daemon's alerts (%s)\n",
               listener.daemon_.empty() ? "it is not running yet" : listener.daemon_.c_str());
  return 1;
}

int AlertListener::OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  AlertListener& listener = *static_cast<AlertListener*>(userdata);
  const char* sender = sd_bus_message_get_sender(signal);
  const char *name = nullptr, *before = nullptr, *after = nullptr;
  // Only the bus driver may announce owners, and only changes to the daemon's name count.
  if (!sender || std::strcmp(sender, kBusDriver) != 0 ||
      sd_bus_message_read(signal, "sss", &name, &before, &after) < 0 ||
      std::strcmp(name, kelvaned::bus::kServiceName) != 0)
    return 0;
  listener.ownerQuery_.reset();  // this answer is newer than any still on its way
  // after is "" when the daemon leaves the bus, which makes OnAlert drop every Alert until a new
  // owner appears.
  listener.daemon_ = after;
  return 0;
}

int AlertListener::OnAlert(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  AlertListener& listener = *static_cast<AlertListener*>(userdata);
  const char* sender = sd_bus_message_get_sender(signal);
  // While daemon_ is empty, every signal is refused, whatever its sender.
  if (!sender || listener.daemon_.empty() || listener.daemon_ != sender) {
    // Said once: whoever forges signals must not fill the journal.
    if (!listener.forgerySaid_)
      std::fprintf(stderr,
                   "kelvane-notify: ignored an Alert signal from %s, not the daemon (further ones "
                   "are ignored silently)\n",
                   sender ? sender : "an unnamed sender");
    listener.forgerySaid_ = true;
    return 0;
  }
  // A malformed signal from the real daemon is logged every time, unlike forgeries.
  core::Expected<AlertSignal> alert = ReadAlertSignal(signal);
  if (!alert) {
    std::fprintf(stderr, "kelvane-notify: ignored %s\n", alert.Error().c_str());
    return 0;
  }
  listener.handler_(std::move(alert.Value()));
  return 0;
}

}  // namespace kelvanenotify
