/*
 * Connects the alert listener to the notification client through the throttle, all inside
 * callbacks of one sd-event loop. An alert that the throttle lets through at once is posted at
 * once. One that it holds is posted by OnTimer when its window ends. After each alert and each
 * timer firing, ArmTimer points a single one-shot timer at the throttle's next due time, or
 * disables it when nothing waits.
 */
#include "NotifyAgent.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kelvanenotify {
namespace {

AlertThrottle::Instant Now() { return std::chrono::steady_clock::now(); }

// steady_clock is CLOCK_MONOTONIC on Linux, the clock the timer runs on.
uint64_t MonotonicMicroseconds(AlertThrottle::Instant instant) {
  return std::chrono::duration_cast<std::chrono::microseconds>(instant.time_since_epoch()).count();
}

}  // namespace

NotifyAgent::NotifyAgent(sd_event* loop, sd_bus* system, sd_bus* session,
                         std::chrono::milliseconds coalesceWindow)
    : loop_(loop),
      throttle_(coalesceWindow),
      client_(session),
      listener_(system, [this](AlertSignal alert) { OnAlert(std::move(alert)); }) {}

// The && stops at the client's failure, so the listener is then never started.
bool NotifyAgent::Start() { return client_.Start() && listener_.Start(); }

void NotifyAgent::OnAlert(AlertSignal alert) {
  if (std::optional<AlertSignal> now = throttle_.Offer(std::move(alert), Now())) client_.Post(*now);
  ArmTimer();
}

void NotifyAgent::ArmTimer() {
  const std::optional<AlertThrottle::Instant> due = throttle_.NextDue();
  if (!due) {
    // The source is disabled, not freed, so the next alert reuses it through
    // sd_event_source_set_time.
    if (timer_) sd_event_source_set_enabled(timer_.get(), SD_EVENT_OFF);
    return;
  }
  int r = 0;
  if (!timer_)
    r = sd_event_add_time(loop_, core::bus::Out(timer_), CLOCK_MONOTONIC,
                          MonotonicMicroseconds(*due), 0, OnTimer, this);
  else
    r = sd_event_source_set_time(timer_.get(), MonotonicMicroseconds(*due));
  // ONESHOT fires once and then turns itself off, which is why OnTimer calls ArmTimer again after
  // posting.
  if (r >= 0) r = sd_event_source_set_enabled(timer_.get(), SD_EVENT_ONESHOT);
  if (r < 0)
    std::fprintf(stderr, "kelvane-notify: cannot time the waiting alerts: %s\n", std::strerror(-r));
}

int NotifyAgent::OnTimer(sd_event_source*, uint64_t, void* userdata) {
  NotifyAgent& agent = *static_cast<NotifyAgent*>(userdata);
  // TakeDue hands over every alert whose window has passed by now; each one is posted in turn.
  for (const AlertSignal& alert : agent.throttle_.TakeDue(Now())) agent.client_.Post(alert);
  agent.ArmTimer();
  return 0;
}

}  // namespace kelvanenotify
