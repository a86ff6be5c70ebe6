#pragma once
// Never a flood: the first signal of an alert is shown at once; what the same alert says within
// the window after that waits, and only the latest of it is shown when the window has passed. A
// start, a burst of repeats and an end within the window make two notifications, not twenty.

#include "AlertSignal.h"

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvanenotify {

class AlertThrottle {
 public:
  using Instant = std::chrono::steady_clock::time_point;

  explicit AlertThrottle(std::chrono::milliseconds window) : window_(window) {}

  // The alert to show now, or none when it waits (replacing whatever of it waited before).
  std::optional<AlertSignal> Offer(AlertSignal alert, Instant now);
  // The waiting alerts whose window has passed by `now`, to show now.
  std::vector<AlertSignal> TakeDue(Instant now);
  // When the next waiting alert is due; none when nothing waits.
  std::optional<Instant> NextDue() const;

 private:
  struct Slot {
    Instant lastShown;
    std::optional<AlertSignal> waiting;
  };
  void ForgetQuietSlots(Instant now);

  std::chrono::milliseconds window_;
  std::map<std::string, Slot> slots_;  // by AlertSignal::Key()
};

}  // namespace kelvanenotify
