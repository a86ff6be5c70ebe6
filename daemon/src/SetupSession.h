#pragma once
// The fan setup run in the daemon's event loop, on its own 100 ms timer beside the control tick.
// It holds every output for the run (OutputDriver::HoldForSetup: the others stay where they are
// while one is tested), steps FanSetup, stores each output's result as soon as it is known, and
// ends the run at once, every output given back to whoever had it before, when:
//   - a CPU or GPU temperature goes over its limit (SetupSafety),
//   - it is cancelled (CancelSetup, the caller left the bus, the bus went away),
//   - the daemon gave its outputs back meanwhile (release, sleep, exit),
//   - a step did not settle in its time, or an output refused a duty.

#include "core/bus/BusHandles.h"
#include "core/support/Expected.h"
#include "FanSetup.h"
#include "OutputDriver.h"

#include <systemd/sd-event.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvaned {

class SetupSession final : private SetupRig {
 public:
  struct Listener {
    std::function<void(const SetupProgress&)> progress;
    // An output's result was stored.
    std::function<void(const std::string& output)> outputDone;
    // The run ended; every output is back. `reason` is empty when it completed.
    std::function<void(bool completed, const std::string& reason)> finished;
  };

  static constexpr std::chrono::milliseconds kStep{100};

  // Sets up `controls` (empty: every control) in the given order; refused with the reason when a
  // control is unknown or cannot be held.
  static core::Expected<std::unique_ptr<SetupSession>> Start(sd_event* loop, OutputDriver& driver,
                                                             std::vector<std::string> controls,
                                                             Listener listener,
                                                             SetupTiming timing = {});
  // A run still going is ended and everything given back, telling no one (the owner is going).
  ~SetupSession() override;
  SetupSession(const SetupSession&) = delete;
  SetupSession& operator=(const SetupSession&) = delete;

  bool Running() const { return running_; }
  const std::vector<std::string>& Controls() const { return tested_; }
  // Ends the run with `reason`, everything given back; nothing when it has ended already.
  void Cancel(const std::string& reason);

 private:
  SetupSession(OutputDriver& driver, Listener listener);
  static int OnStep(sd_event_source*, uint64_t, void* userdata);
  void Step(std::chrono::milliseconds now);
  void StoreResults();
  void Finish(bool completed, const std::string& reason);
  void GiveEverythingBack();

  TachReadings ReadTachs() override;
  core::Status Drive(const std::string& output, int duty) override;

  OutputDriver& driver_;
  Listener listener_;
  std::vector<std::string> tested_;
  std::vector<std::string> held_;
  std::unique_ptr<FanSetup> setup_;
  core::bus::EventSource timer_;
  SetupProgress shown_;
  bool running_ = false;
};

}  // namespace kelvaned
