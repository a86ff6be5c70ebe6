#pragma once
// Posts alerts to the desktop's notification server (org.freedesktop.Notifications on the session
// bus). Each alert keeps the id of its last notification, so its repeats and its end replace it.
// When no server is there, the latest word of each alert waits until one takes the name
// (NameOwnerChanged), with no polling; a new server's ids start afresh.

#include "AlertSignal.h"
#include "core/bus/BusHandles.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kelvanenotify {

class NotificationClient {
 public:
  explicit NotificationClient(sd_bus* session);
  NotificationClient(const NotificationClient&) = delete;
  NotificationClient& operator=(const NotificationClient&) = delete;

  // Starts following the server's name; false (with a message on stderr) when that fails.
  bool Start();
  void Post(const AlertSignal& alert);

 private:
  struct Entry {
    std::uint32_t shownId = 0;  // 0: nothing shown that could be replaced
    core::bus::BusSlot call;    // the Notify call waiting for its answer
    std::optional<AlertSignal> sending;
    std::optional<AlertSignal> next;  // waits for the call or for a server
  };
  struct CallContext {
    NotificationClient* client;
    std::string key;
  };

  void Send(const std::string& key, Entry& entry, AlertSignal alert);
  void SendWaiting();
  static int OnNotifyReply(sd_bus_message* reply, void* userdata, sd_bus_error*);
  static int OnOwnerChanged(sd_bus_message* signal, void* userdata, sd_bus_error*);

  sd_bus* session_;
  core::bus::BusSlot ownerMatch_;
  bool serverMissing_ = false;
  std::map<std::string, Entry> entries_;  // by AlertSignal::Key()
  std::map<std::string, CallContext> contexts_;
};

}  // namespace kelvanenotify
