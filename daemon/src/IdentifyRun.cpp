/*
 * Runs one output at full duty for kLength through OutputKeeper and remembers in takenForIt
 * whether the run had to take it. Start begins or restarts the hold, Keep reasserts manual mode
 * and full duty each tick, and Finish gives the output back only when the run took it.
 */
#include "IdentifyRun.h"

#include "CurveFollower.h"

namespace kelvaned {
namespace {

// Writes only when the duty read back differs, so a held output is not rewritten every tick. A
// failed read leads to a write.
core::Status HoldAtFull(PwmOutput& output) {
  auto duty = output.ReadDuty();
  if (duty && duty.Value() == kFullDuty) return core::Done{};
  return output.WriteDuty(kFullDuty);
}

}  // namespace

core::Status IdentifyRun::Start(OutputKeeper& keeper, PwmOutput& output,
                                std::chrono::milliseconds now) {
  const std::string& identity = output.Identity();
  if (Holds(identity)) {
    held_->until = now + kLength;
    return HoldAtFull(output);
  }
  // This is decided before Take, because after Take the keeper owns the output either way.
  const bool takenForIt = !keeper.Owns(identity);
  if (core::Status taken = keeper.Take(output); !taken)
    return core::Failure{"cannot take it: " + taken.Error()};
  if (core::Status full = HoldAtFull(output); !full) {
    // Only an output taken here is given back on failure; one the daemon already drove stays with
    // it.
    if (takenForIt) keeper.GiveOneBack(identity, &output);
    return core::Failure{"cannot set its duty: " + full.Error()};
  }
  held_ = Hold{identity, now + kLength, takenForIt};
  return core::Done{};
}

bool IdentifyRun::Keep(OutputKeeper& keeper, PwmOutput& output) {
  if (!held_ || !keeper.Owns(output.Identity())) return false;
  keeper.KeepManual(output);
  HoldAtFull(output);
  return true;
}

bool IdentifyRun::Finish(OutputKeeper& keeper, PwmOutput* output) {
  if (!held_) return false;
  const Hold hold = *held_;
  held_.reset();
  // An output the daemon drove before is not given back. The answer tells the caller whether the
  // daemon still owns it.
  if (!hold.takenForIt) return keeper.Owns(hold.identity);
  // A failure is logged by the keeper, and the output stays in its record for the next give-back.
  keeper.GiveOneBack(hold.identity, output);
  return false;
}

}  // namespace kelvaned
