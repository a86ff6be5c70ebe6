/*
 * Calls a notify callback when the time the machine has spent suspended grows by more than a
 * threshold between two timer checks. The constructor takes the first reading as the baseline, and
 * each Check replaces it.
 */
#include "platform/SuspendMonitor.h"

#include <time.h>

#include "platform/Application.h"

namespace platform {

namespace {

std::int64_t ClockMs(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TellMainForm() {
  if (TForm* form = Application->MainForm())
    form->HandleMessage(WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
}

}  // namespace

std::int64_t SuspendMonitor::SystemSuspendedMs() {
  return ClockMs(CLOCK_BOOTTIME) - ClockMs(CLOCK_MONOTONIC);
}

SuspendMonitor::SuspendMonitor(Notify notify, SuspendedMsReader reader, unsigned checkIntervalMs,
                               std::int64_t thresholdMs)
    : notify_(notify ? std::move(notify) : Notify(TellMainForm)),
      reader_(reader ? std::move(reader) : SuspendedMsReader(SystemSuspendedMs)),
      thresholdMs_(thresholdMs),
      lastSuspendedMs_(reader_()) {
  timer_.SetInterval(checkIntervalMs);
  timer_.OnTimer = [this](TObject*) { Check(); };
}

void SuspendMonitor::Check() {
  const std::int64_t suspended = reader_();
  // Readings of 1000 then 4500 ms with a threshold of 2000 grow by 3500, so notify fires.
  const bool jumped = suspended - lastSuspendedMs_ > thresholdMs_;
  // The baseline is stored before notify runs, so a notify that throws still leaves the new
  // reading in place.
  lastSuspendedMs_ = suspended;
  if (jumped) notify_();
}

}  // namespace platform
