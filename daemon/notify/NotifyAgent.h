#pragma once
// The agent: the daemon's alerts from the system bus, through the throttle, to the desktop's
// notification server on the session bus. Everything happens in callbacks of one event loop; a
// timer is armed only while an alert waits for its window, so an idle agent takes no CPU.

#include "AlertListener.h"
#include "AlertThrottle.h"
#include "NotificationClient.h"
#include "core/bus/BusHandles.h"

#include <chrono>

namespace kelvanenotify {

class NotifyAgent {
 public:
  NotifyAgent(sd_event* loop, sd_bus* system, sd_bus* session,
              std::chrono::milliseconds coalesceWindow);
  NotifyAgent(const NotifyAgent&) = delete;
  NotifyAgent& operator=(const NotifyAgent&) = delete;

  // False (with a message on stderr) when it cannot listen or post.
  bool Start();

 private:
  void OnAlert(AlertSignal alert);
  void ArmTimer();
  static int OnTimer(sd_event_source* source, uint64_t usec, void* userdata);

  sd_event* loop_;
  AlertThrottle throttle_;
  NotificationClient client_;
  AlertListener listener_;
  core::bus::EventSource timer_;
};

}  // namespace kelvanenotify
