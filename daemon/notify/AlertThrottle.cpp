/*
 * Rate-limits alerts per Key(). Offer shows an alert whose key has no slot and opens one; a later
 * offer only replaces that slot's waiting signal. TakeDue releases waiting signals whose window
 * has passed, and NextDue tells the caller when to call it. Each Offer first drops quiet slots.
 */
#include "AlertThrottle.h"

namespace kelvanenotify {

std::optional<AlertSignal> AlertThrottle::Offer(AlertSignal alert, Instant now) {
  ForgetQuietSlots(now);
  auto slot = slots_.find(alert.Key());
  if (slot != slots_.end()) {
    slot->second.waiting = std::move(alert);
    return std::nullopt;
  }
  slots_.emplace(alert.Key(), Slot{now, std::nullopt});
  return alert;
}

std::vector<AlertSignal> AlertThrottle::TakeDue(Instant now) {
  std::vector<AlertSignal> due;
  for (auto& [key, slot] : slots_) {
    // With a 3000 ms window, a signal shown at 0 s and one offered at 1 s is taken at the first
    // TakeDue from 3 s on, and the window restarts there.
    if (slot.waiting && now >= slot.lastShown + window_) {
      due.push_back(std::move(*slot.waiting));
      slot.waiting.reset();
      slot.lastShown = now;
    }
  }
  return due;
}

std::optional<AlertThrottle::Instant> AlertThrottle::NextDue() const {
  std::optional<Instant> next;
  for (const auto& [key, slot] : slots_) {
    if (slot.waiting && (!next || slot.lastShown + window_ < *next))
      next = slot.lastShown + window_;
  }
  return next;
}

// A slot with nothing waiting whose window has passed holds nothing back any more.
void AlertThrottle::ForgetQuietSlots(Instant now) {
  std::erase_if(slots_, [&](const auto& entry) {
    return !entry.second.waiting && now >= entry.second.lastShown + window_;
  });
}

}  // namespace kelvanenotify
