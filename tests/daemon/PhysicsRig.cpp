/*
 * Drives FanPhysics chips for a fan setup in simulated time. HoldEverything must run first: it
 * puts each output in mode 1 at the duty it already runs and stores that duty, and Drive looks
 * every output up in that store with at(), which throws for a name not held. Drive writes one
 * duty, counts the outputs below their held duty and notes the first and last write times, while
 * Run steps every chip by 100 ms and advances the setup until it finishes or the limit passes.
 */
#include "PhysicsRig.h"

namespace kelvaned::testing {

using std::chrono::milliseconds;

std::string PhysicsRig::Name(const Chip& chip, const char* kind, std::size_t index) {
  // The index is zero-based and names are one-based, so index 0 of chip x gives x/pwm1.
  return chip.name + "/" + kind + std::to_string(index + 1);
}

std::vector<OutputToSetUp> PhysicsRig::HoldEverything() {
  std::vector<OutputToSetUp> outputs;
  for (const Chip& chip : chips_)
    for (std::size_t i = 0; i < chip.physics->OutputCount(); ++i) {
      const int held = chip.physics->AppliedDuty(i);
      chip.physics->WriteMode(i, 1);
      chip.physics->WriteDuty(i, held);
      held_[Name(chip, "pwm", i)] = held;
      outputs.push_back({Name(chip, "pwm", i), held});
    }
  return outputs;
}

TachReadings PhysicsRig::ReadTachs() {
  TachReadings tachs;
  for (const Chip& chip : chips_)
    for (std::size_t fan = 0; fan < chip.physics->FanCount(); ++fan) {
      const std::string tach = Name(chip, "fan", fan);
      std::optional<double> reading = tachFault ? tachFault(tach, now_) : std::nullopt;
      tachs[tach] = reading ? reading : chip.physics->Tach(fan);
    }
  return tachs;
}

core::Status PhysicsRig::Drive(const std::string& output, int duty) {
  int below = 0;
  for (const Chip& chip : chips_)
    for (std::size_t i = 0; i < chip.physics->OutputCount(); ++i) {
      const std::string name = Name(chip, "pwm", i);
      if (name == output) chip.physics->WriteDuty(i, duty);
      if (chip.physics->Duty(i) < held_.at(name)) ++below;
    }
  mostBelow_ = std::max(mostBelow_, below);
  // try_emplace sets the first time only on the first write to an output, and each write moves the
  // last one.
  auto [span, first] = driven_.try_emplace(output, now_, now_);
  span->second.second = now_;
  return core::Done{};
}

milliseconds PhysicsRig::Run(FanSetup& setup, milliseconds limit) {
  const milliseconds start = now_;
  for (const Chip& chip : chips_) chip.physics->Step(now_);
  while (!setup.Finished() && now_ - start < limit) {
    now_ += milliseconds(100);
    for (const Chip& chip : chips_) chip.physics->Step(now_);
    setup.Advance(now_);
  }
  return now_ - start;
}

milliseconds PhysicsRig::DrivenFor(const std::string& output) const {
  auto found = driven_.find(output);
  return found == driven_.end() ? milliseconds(0) : found->second.second - found->second.first;
}

}  // namespace kelvaned::testing
