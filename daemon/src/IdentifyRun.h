#pragma once
// "Which fan is this?": one output alone at full duty for a few seconds, then back where it was.
// An output the daemon drives goes back to its curve; one it does not drive is taken for the
// while, recorded like every take (so a stop, a crash, or kill -9 and `kelvaned --restore` give it
// back too), and given back to the firmware's mode and duty at the end. One output at a time.

#include "core/support/Expected.h"
#include "OutputKeeper.h"
#include "PwmOutput.h"

#include <chrono>
#include <optional>
#include <string>

namespace kelvaned {

class IdentifyRun {
 public:
  // Long enough to hear a fan spin up, short enough that no temperature minds.
  static constexpr std::chrono::milliseconds kLength{3000};

  // Holds `output` at full duty until `now` + kLength, taking it first when the daemon does not
  // hold it; again on the output already held, the time starts afresh. Another output held must
  // be finished first.
  core::Status Start(OutputKeeper& keeper, PwmOutput& output, std::chrono::milliseconds now);

  // The output held, if any.
  const std::string* Held() const { return held_ ? &held_->identity : nullptr; }
  bool Holds(const std::string& identity) const { return held_ && held_->identity == identity; }
  bool Due(std::chrono::milliseconds now) const { return held_ && now >= held_->until; }

  // Once per tick: manual mode and full duty again if someone changed them; false when the
  // output is no longer the daemon's to hold (it was given back meanwhile).
  bool Keep(OutputKeeper& keeper, PwmOutput& output);

  // Lets go: an output taken for the run is given back to the firmware's mode and duty (an output
  // missing now stays in the record). True when the daemon drove the output before, for the
  // caller to put it back on its curve.
  bool Finish(OutputKeeper& keeper, PwmOutput* output);

  // Forgets the run when everything was given back some other way (release, sleep, exit).
  void Forget() { held_.reset(); }

 private:
  struct Hold {
    std::string identity;
    std::chrono::milliseconds until{0};
    bool takenForIt = false;  // the daemon did not hold the output before
  };
  std::optional<Hold> held_;
};

}  // namespace kelvaned
