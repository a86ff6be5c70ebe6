#pragma once
// Whether a sleep that logind announced has happened, when no wake signal says so. Suspend stops
// CLOCK_MONOTONIC but not CLOCK_BOOTTIME, so the gap between them grows by the time slept: a
// grown gap means the machine slept and is awake again. No grown gap long after the announcement
// means the sleep was cancelled (or logind never said it woke).
//
//   since the announcement                    | outcome
//   ------------------------------------------+----------------------------------------------
//   the gap grew, and the wake grace has gone | Resumed (the wake signal may come late: wait)
//   no growth, and the wait has gone by       | NoSleep
//   otherwise                                 | Waiting

#include <chrono>
#include <functional>
#include <optional>

namespace kelvaned {

class WakeEvidence {
 public:
  struct Clocks {
    std::chrono::milliseconds monotonic{0};
    std::chrono::milliseconds boottime{0};
  };
  using ReadClocks = std::function<Clocks()>;
  enum class Outcome { Waiting, Resumed, NoSleep };

  // A gap grown by less is read as noise between the two clock reads, not as a sleep.
  static constexpr std::chrono::milliseconds kSleptAtLeast{1000};
  // How long after waking to wait for the wake signal before acting without it.
  static constexpr std::chrono::milliseconds kWakeGrace{3000};

  // `wait`: how long an announced sleep may take to happen. `clocks` defaults to the system's.
  explicit WakeEvidence(std::chrono::milliseconds wait, ReadClocks clocks = {});

  void Announced();
  Outcome Check();

 private:
  const std::chrono::milliseconds wait_;
  const ReadClocks clocks_;
  Clocks announced_;
  std::optional<std::chrono::milliseconds> wokeSeen_;  // monotonic time the grown gap was seen
};

}  // namespace kelvaned
