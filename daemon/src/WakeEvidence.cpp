/*
 * Judges from paired clock readings whether an announced sleep happened: Announced stores a
 * baseline pair and forgets any earlier wake, then each Check compares a fresh pair with it.
 */
#include "WakeEvidence.h"

#include <time.h>

namespace kelvaned {
namespace {

std::chrono::milliseconds Read(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return std::chrono::milliseconds(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

WakeEvidence::Clocks SystemClocks() { return {Read(CLOCK_MONOTONIC), Read(CLOCK_BOOTTIME)}; }

}  // namespace

WakeEvidence::WakeEvidence(std::chrono::milliseconds wait, ReadClocks clocks)
    : wait_(wait), clocks_(clocks ? std::move(clocks) : ReadClocks(SystemClocks)) {}

void WakeEvidence::Announced() {
  announced_ = clocks_();
  wokeSeen_.reset();
}

WakeEvidence::Outcome WakeEvidence::Check() {
  const Clocks now = clocks_();
  // Growth of the boot-minus-monotonic gap since the baseline; e.g. gaps of 500 ms then 4500 ms
  // give 4000 ms slept, so the first such sighting is stamped and Resumed follows 3000 ms of
  // monotonic time later.
  const auto slept = (now.boottime - now.monotonic) - (announced_.boottime - announced_.monotonic);
  if (slept >= kSleptAtLeast && !wokeSeen_) wokeSeen_ = now.monotonic;
  if (wokeSeen_)
    return now.monotonic - *wokeSeen_ >= kWakeGrace ? Outcome::Resumed : Outcome::Waiting;
  return now.monotonic - announced_.monotonic >= wait_ ? Outcome::NoSleep : Outcome::Waiting;
}

}  // namespace kelvaned
