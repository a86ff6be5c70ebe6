/*
 * Posts alerts to the session's notification server, with at most one Notify call in flight per
 * alert key. Post either sends or parks the newest signal in the key's Entry. OnNotifyReply
 * records the server's id, so later notifications of the key replace the shown one, and then sends
 * what was parked. While no server is there, everything parks until OnOwnerChanged sees a new
 * owner and SendWaiting sends it. Each key's CallContext is the reply's userdata, so it must stay
 * at its address while the call is pending.
 */
#include "NotificationClient.h"

#include "NotificationText.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kelvanenotify {
namespace {

constexpr const char* kServer = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kApplicationName = "Kelvane";
constexpr const char* kIcon = "kelvane";

// The answers that mean nobody holds the server's name (and none could be started).
bool MeansNoServer(const sd_bus_error* error) {
  // NO_REPLY and DISCONNECTED count too, so a server that hangs or drops off is treated like none
  // and the alert waits.
  return sd_bus_error_has_names(error, SD_BUS_ERROR_SERVICE_UNKNOWN, SD_BUS_ERROR_NAME_HAS_NO_OWNER,
                                SD_BUS_ERROR_NO_REPLY, SD_BUS_ERROR_DISCONNECTED) != 0;
}

// Notify(s app_name, u replaces_id, s app_icon, s summary, s body, as actions,
//        a{sv} hints, i expire_timeout)
int AppendNotify(sd_bus_message* call, std::uint32_t replaces, const NotificationText& text) {
  int r = sd_bus_message_append(call, "susss", kApplicationName, replaces, kIcon,
                                text.summary.c_str(), text.body.c_str());
  // An empty action list: the notification offers no buttons.
  if (r >= 0) r = sd_bus_message_append(call, "as", 0);
  if (r >= 0)
    r = sd_bus_message_append(call, "a{sv}", 3, "urgency", "y", static_cast<int>(text.urgency),
                              "category", "s", "device", "desktop-entry", "s",
                              "org.kelvane.Kelvane");
  // -1 leaves the expiry to the server.
  if (r >= 0) r = sd_bus_message_append(call, "i", -1);
  return r;
}

}  // namespace

NotificationClient::NotificationClient(sd_bus* session) : session_(session) {}

bool NotificationClient::Start() {
  // Only the server's name: a session bus sees many clients come and go.
  const int r = sd_bus_add_match(session_, core::bus::Out(ownerMatch_),
                                 "type='signal',sender='org.freedesktop.DBus',"
                                 "path='/org/freedesktop/DBus',interface='org.freedesktop.DBus',"
                                 "member='NameOwnerChanged',arg0='org.freedesktop.Notifications'",
                                 OnOwnerChanged, this);
  if (r < 0)
    std::fprintf(stderr, "kelvane-notify: cannot follow the notification server: %s\n",
                 std::strerror(-r));
  return r >= 0;
}

void NotificationClient::Post(const AlertSignal& alert) {
  const std::string key = alert.Key();
  Entry& entry = entries_[key];
  // While the server is missing or this key's call is pending, only the newest signal is kept,
  // replacing any parked one.
  if (serverMissing_ || entry.call) {
    entry.next = alert;
    return;
  }
  Send(key, entry, alert);
}

void NotificationClient::Send(const std::string& key, Entry& entry, AlertSignal alert) {
  const NotificationText text = ComposeNotification(alert, std::time(nullptr));
  core::bus::BusMessage call;
  int r = sd_bus_message_new_method_call(session_, core::bus::Out(call), kServer, kServerPath,
                                         kServer, "Notify");
  // shownId is 0 before any accepted reply; otherwise the server replaces the notification it
  // showed for this key.
  if (r >= 0) r = AppendNotify(call.get(), entry.shownId, text);
  CallContext& context = contexts_.insert_or_assign(key, CallContext{this, key}).first->second;
  if (r >= 0)
    r = sd_bus_call_async(session_, core::bus::Out(entry.call), call.get(), OnNotifyReply, &context,
                          0);
  // A failed send is not retried: the alert is dropped after the message, and entry.call stays
  // empty, so the next Post sends at once.
  if (r < 0) {
    std::fprintf(stderr, "kelvane-notify: cannot post \"%s\": %s\n", text.summary.c_str(),
                 std::strerror(-r));
    return;
  }
  entry.sending = std::move(alert);
}

int NotificationClient::OnNotifyReply(sd_bus_message* reply, void* userdata, sd_bus_error*) {
  const CallContext& context = *static_cast<CallContext*>(userdata);
  NotificationClient& client = *context.client;
  Entry& entry = client.entries_[context.key];
  // Copied because the Send below reassigns the context this reference points to.
  const std::string key = context.key;
  entry.call.reset();
  std::optional<AlertSignal> sent = std::move(entry.sending);
  entry.sending.reset();
  const sd_bus_error* error = sd_bus_message_get_error(reply);
  if (error && MeansNoServer(error)) {
    if (!client.serverMissing_)
      std::fprintf(stderr,
                   "kelvane-notify: no notification server on the session bus (%s); alerts wait "
                   "until one starts\n",
                   error->message ? error->message : error->name);
    client.serverMissing_ = true;
    // The sent alert goes back to waiting unless a newer one already waits, so the newest is shown
    // once a server appears.
    if (!entry.next) entry.next = std::move(sent);
    return 1;
  }
  std::uint32_t id = 0;
  // A refusal or an unreadable id keeps the previous shownId; the parked alert is still sent.
  if (error || sd_bus_message_read(reply, "u", &id) < 0)
    std::fprintf(stderr, "kelvane-notify: the notification server refused an alert: %s\n",
                 error && error->message ? error->message : "an unreadable answer");
  else
    entry.shownId = id;
  if (entry.next) {
    AlertSignal next = std::move(*entry.next);
    entry.next.reset();
    client.Send(key, entry, std::move(next));
  }
  return 1;
}

int NotificationClient::OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*) {
  NotificationClient& client = *static_cast<NotificationClient*>(userdata);
  const char *name = nullptr, *before = nullptr, *after = nullptr;
  if (sd_bus_message_read(signal, "sss", &name, &before, &after) < 0 ||
      std::strcmp(name, kServer) != 0)
    return 0;
  // Another server's ids mean nothing here: the next notification of each alert is a new one.
  for (auto& [key, entry] : client.entries_) entry.shownId = 0;
  // An empty new owner means the server left: nothing is sent, and serverMissing_ is left for a
  // failing reply to set.
  if (after[0] == '\0') return 0;
  if (client.serverMissing_)
    std::fprintf(stderr, "kelvane-notify: a notification server started; posting what waited\n");
  client.serverMissing_ = false;
  client.SendWaiting();
  return 0;
}

void NotificationClient::SendWaiting() {
  for (auto& [key, entry] : entries_) {
    // Keys with a call in flight are skipped; their reply sends the parked alert.
    if (entry.next && !entry.call) {
      AlertSignal next = std::move(*entry.next);
      entry.next.reset();
      Send(key, entry, std::move(next));
    }
  }
}

}  // namespace kelvanenotify
