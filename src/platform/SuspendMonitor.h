// Notices that the machine was suspended: CLOCK_BOOTTIME counts suspended time and
// CLOCK_MONOTONIC does not, so their difference jumps across a suspend. Checked on a timer; a
// jump is delivered to the main form as the power-broadcast message (536, wParam 4).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/TTimer.h"

namespace platform {

constexpr unsigned WM_POWERBROADCAST = 536;
constexpr unsigned PBT_APMSUSPEND = 4;
constexpr unsigned PBT_APMRESUMEAUTOMATIC = 18;

class SuspendMonitor {
 public:
  // Milliseconds the machine has spent suspended since boot (boot time minus monotonic time).
  using SuspendedMsReader = std::function<std::int64_t()>;
  using Notify = std::function<void()>;

  // Checks every `checkIntervalMs`; a growth of more than `thresholdMs` counts as a suspend and
  // calls `notify` (default: WM_POWERBROADCAST/PBT_APMSUSPEND to the main form).
  explicit SuspendMonitor(Notify notify = {}, SuspendedMsReader reader = {},
                          unsigned checkIntervalMs = 5000, std::int64_t thresholdMs = 2000);

  // The default reader.
  static std::int64_t SystemSuspendedMs();

 private:
  void Check();
  Notify notify_;
  SuspendedMsReader reader_;
  std::int64_t thresholdMs_;
  std::int64_t lastSuspendedMs_;
  TTimer timer_;
};

}  // namespace platform
