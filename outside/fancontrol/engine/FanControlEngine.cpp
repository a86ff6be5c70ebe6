/*
 * Answers the backend from an in-memory copy of the state file, guarded by one mutex. Reads reload
 * the file whenever its inode, modification time or size differ from the last one seen, so saves
 * by another program show up. A file that cannot be read leaves the settings in force. Every
 * change goes through Change, which runs a check-and-apply step inside UpdateStateFile's
 * read-modify-write of the file. It then adopts the saved state and records the file's stamp, so
 * the engine does not reread its own write.
 */
#include "FanControlEngine.h"

#include "core/fan/SettingRules.h"
#include "core/support/AtomicFile.h"
#include "StateFile.h"

#include <cstdio>
#include <sys/stat.h>

namespace fancontrol {
namespace {

// The size limit passed to ReadWholeFile: 1 << 20 = 1048576 bytes.
constexpr std::size_t kLargestStateFile = 1 << 20;

}  // namespace

FanControlEngine::FanControlEngine(std::filesystem::path stateFile)
    : stateFile_(std::move(stateFile)), state_(DefaultState()) {
  // PickUpNewerFile writes seen_ and state_, which every other method touches only under this
  // lock.
  std::lock_guard guard(lock_);
  core::RemoveOrphanTemporaries(stateFile_);
  PickUpNewerFile();
}

// A file replaced under a new inode, or rewritten with a new time or size, compares unequal to the
// stamp last seen.
std::optional<FanControlEngine::FileStamp> FanControlEngine::StampOfFile() const {
  struct stat status {};
  if (::stat(stateFile_.c_str(), &status) != 0) return std::nullopt;
  return FileStamp{status.st_ino, status.st_mtim.tv_sec, status.st_mtim.tv_nsec, status.st_size};
}

void FanControlEngine::PickUpNewerFile() {
  std::optional<FileStamp> stamp = StampOfFile();
  if (!stamp) return;  // no file yet: a fresh install
  if (seen_ == stamp) return;
  // The stamp is recorded before parsing, so a bad file is not reread or reported again until it
  // changes.
  seen_ = stamp;
  core::Expected<std::string> text = core::ReadWholeFile(stateFile_, kLargestStateFile);
  core::Expected<StateReading> reading =
      text ? ReadState(text.Value()) : core::Failure{text.Error()};
  if (!reading) {
    std::fprintf(stderr,
                 "fancontrol: %s: %s; using the settings in force (the file is kept until a "
                 "setting is saved)\n",
                 stateFile_.c_str(), reading.Error().c_str());
    return;
  }
  // A bad line costs only what it holds; the rest of the file is used.
  for (const std::string& skipped : reading.Value().skipped)
    std::fprintf(stderr, "fancontrol: %s: %s; that line is left out\n", stateFile_.c_str(),
                 skipped.c_str());
  for (const std::string& note : reading.Value().notes)
    std::fprintf(stderr, "fancontrol: %s: %s\n", stateFile_.c_str(), note.c_str());
  state_ = std::move(reading.Value().state);
}

core::Failure FanControlEngine::NoSuchControl(std::size_t index) const {
  // For example, index 5 with four controls gives "no control 5 (0..3)".
  return {"no control " + std::to_string(index) + " (0.." +
          std::to_string(state_.controls.size() - 1) + ")"};
}

// This count is as of the last reload, because it does not check the file.
std::size_t FanControlEngine::ControlCount() {
  std::lock_guard guard(lock_);
  return state_.controls.size();
}

core::Expected<ControlState> FanControlEngine::Control(std::size_t index) {
  std::lock_guard guard(lock_);
  PickUpNewerFile();
  if (index >= state_.controls.size()) return NoSuchControl(index);
  return state_.controls[index];
}

core::Expected<ControlRole> FanControlEngine::Role(std::size_t index) {
  // Control takes the lock itself, so these methods call it without locking; the mutex held twice
  // on one thread would deadlock.
  core::Expected<ControlState> control = Control(index);
  if (!control) return core::Failure{control.Error()};
  // The state file names no chip: the label alone decides, as it does for a labelled output.
  return sensorroles::FanRoleOf(control.Value().name, "");
}

core::Expected<FanCurve> FanControlEngine::ProfileCurve(std::size_t index, std::size_t profile) {
  core::Expected<ControlState> control = Control(index);
  if (!control) return core::Failure{control.Error()};
  if (core::Expected<std::size_t> checked = core::fan::CheckedProfile(profile); !checked)
    return core::Failure{checked.Error()};
  // The user profile returns this control's own curve, while profiles 0 to 3 come from
  // FixedProfileCurve.
  return profile == kUserProfile ? control.Value().userCurve : FixedProfileCurve(profile);
}

core::Expected<int> FanControlEngine::CalculatedDuty(std::size_t index, int temperature) {
  core::Expected<ControlState> control = Control(index);
  if (!control) return core::Failure{control.Error()};
  const ControlState& state = control.Value();
  // The curve is picked as ProfileCurve does, using the active profile, and ecFanStop turns the
  // fan-stop behaviour on or off.
  const FanCurve& curve = state.activeProfile == kUserProfile
                              ? state.userCurve
                              : FixedProfileCurve(state.activeProfile);
  return EvaluateCurve(curve, temperature, state.minimalDuty,
                       state.ecFanStop ? FanStop::On : FanStop::Off);
}

core::Status FanControlEngine::Change(
    std::size_t index, const std::function<std::optional<std::string>(ControlState&)>& change) {
  std::lock_guard guard(lock_);
  PickUpNewerFile();
  if (index >= state_.controls.size()) return NoSuchControl(index);
  // The change is made to what the file holds now, so another program's changes stay.
  std::optional<std::string> refusal;
  // The change function returns refusal text or nothing. The text is kept here as well as passed
  // back, so a rejected value can be told apart from a failed save.
  core::Expected<ServiceState> changed = UpdateStateFile(stateFile_, [&](ServiceState& stored) {
    refusal = change(stored.controls[index]);
    return refusal;
  });
  // A refusal is checked first, so the caller sees the rule that was broken rather than a save
  // error.
  if (refusal) return core::Failure{*refusal};
  if (!changed) return core::Failure{"cannot save the settings: " + changed.Error()};
  state_ = std::move(changed.Value());
  // Restamping here keeps the next call from rereading the file just written.
  seen_ = StampOfFile();
  return core::Done{};
}

core::Status FanControlEngine::SetDisplayName(std::size_t index, std::string name) {
  // Each setter checks its value with the core::fan rules inside the change; the rule's error text
  // becomes the refusal.
  return Change(index, [&name](ControlState& control) -> std::optional<std::string> {
    core::Expected<std::string> checked = core::fan::CheckedDisplayName(std::move(name));
    if (!checked) return checked.Error();
    control.displayName = std::move(checked.Value());
    return std::nullopt;
  });
}

core::Status FanControlEngine::SaveUserCurve(std::size_t index, FanCurve curve) {
  return Change(index, [&curve](ControlState& control) -> std::optional<std::string> {
    core::Expected<FanCurve> checked = core::fan::CheckedUserCurve(std::move(curve));
    if (!checked) return checked.Error();
    control.userCurve = std::move(checked.Value());
    return std::nullopt;
  });
}

core::Status FanControlEngine::SaveWeights(std::size_t index, const ThermalWeights& weights) {
  return Change(index, [&weights](ControlState& control) -> std::optional<std::string> {
    if (core::Status checked = core::fan::CheckWeights(weights); !checked) return checked.Error();
    control.weights = weights;
    return std::nullopt;
  });
}

core::Status FanControlEngine::ApplyProfile(std::size_t index, std::size_t profile) {
  return Change(index, [profile](ControlState& control) -> std::optional<std::string> {
    core::Expected<std::size_t> checked = core::fan::CheckedProfile(profile);
    if (!checked) return checked.Error();
    control.activeProfile = checked.Value();
    return std::nullopt;
  });
}

core::Status FanControlEngine::SetEcMode(std::size_t index, int mode) {
  return Change(index, [mode](ControlState& control) -> std::optional<std::string> {
    core::Expected<int> checked = core::fan::CheckedEcMode(mode);
    if (!checked) return checked.Error();
    control.ecMode = checked.Value();
    return std::nullopt;
  });
}

core::Status FanControlEngine::SetEcFanStop(std::size_t index, bool stop) {
  return Change(index, [stop](ControlState& control) -> std::optional<std::string> {
    // Either value is accepted, so this change never refuses.
    control.ecFanStop = stop;
    return std::nullopt;
  });
}

}  // namespace fancontrol
