#pragma once
// One pwm output as the daemon drives it: a duty (0..255) and a mode (pwmN_enable: 0 full
// speed, 1 manual, 2 and up the firmware's automatic modes).

#include "core/support/Expected.h"

#include <string>

namespace kelvaned {

constexpr int kManualMode = 1;

class PwmOutput {
 public:
  virtual ~PwmOutput() = default;

  // chip/feature, e.g. nct6798-isa-0290/pwm2.
  virtual const std::string& Identity() const = 0;
  // The pwmN file the ownership record names, so the output can be given back without the
  // daemon; empty for outputs that do not outlive it (the simulated board's).
  virtual std::string RecordPath() const = 0;

  virtual core::Expected<int> ReadDuty() = 0;
  virtual core::Expected<int> ReadMode() = 0;
  virtual core::Status WriteDuty(int duty) = 0;
  virtual core::Status WriteMode(int mode) = 0;
  // Drops any handle kept between ticks, so the next access finds the output afresh: giving
  // back must reach the output as it is now, or fail, never go to a stale handle.
  virtual void ForgetHandles() {}
  // Whether the driver lets the mode and the duty be set at all, found without writing: a
  // driver that offers neither, or only to read, is named with the file. Outputs that do not
  // live in files always may.
  virtual core::Status CheckWritable() { return core::Done{}; }
};

}  // namespace kelvaned
