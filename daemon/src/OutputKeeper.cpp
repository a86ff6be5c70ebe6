/*
 * Takes PWM outputs from the firmware and gives them back, keeping a record file of each taken
 * output's duty and mode from before the take. Take reads both, decides what to record, writes the
 * record, and only then switches to manual mode, undoing everything if manual does not hold.
 * KeepManual puts manual mode back when someone else changes it. Giving back tries the recorded
 * state, then mode 2, then mode 0, then full duty. Entries that end at full duty or fail stay in
 * the record, which is deleted once it is empty. When crash give-back is armed, each take arms the
 * emergency path for that output and each entry leaving the record disarms it.
 */
#include "OutputKeeper.h"

#include "core/support/AtomicFile.h"
#include "EmergencyGiveBack.h"
#include "Log.h"

#include <system_error>

namespace kelvaned {
namespace {

constexpr int kFullSpeedMode = 0;

// A successful write is not enough: the mode must read back unchanged, so a driver that accepts a
// mode and ignores it counts as refusing it.
bool ModeHolds(PwmOutput& output, int mode) {
  if (!output.WriteMode(mode)) return false;
  auto readBack = output.ReadMode();
  return readBack && readBack.Value() == mode;
}

}  // namespace

const char* Describe(GiveBack result) {
  switch (result) {
    case GiveBack::AsRecorded:
      return "as recorded";
    case GiveBack::FirmwareAutomatic:
      return "to automatic mode 2 (the recorded mode was refused)";
    case GiveBack::FullSpeedMode:
      return "to mode 0 (modes recorded and 2 were refused)";
    case GiveBack::LeftAtFullDuty:
      return "at full duty (the driver refused every mode)";
    case GiveBack::Failed:
      return "FAILED: the output cannot be written";
  }
  return "";
}

// In manual mode the duty must also read back exactly. For example, a manual record with duty 120
// that reads back as 118 is not as recorded, so the output moves on to mode 2. A fallback equal to
// the recorded mode is skipped, because that mode has just failed.
GiveBack GiveOutputBack(PwmOutput& output, const RecordedOutput& recorded) {
  output.ForgetHandles();
  bool dutyWritten = static_cast<bool>(output.WriteDuty(recorded.duty));
  if (ModeHolds(output, recorded.mode)) {
    // In an automatic mode the firmware moves the duty itself; only manual keeps ours.
    auto duty = output.ReadDuty();
    if (recorded.mode != kManualMode || (dutyWritten && duty && duty.Value() == recorded.duty))
      return GiveBack::AsRecorded;
  }
  if (recorded.mode != kFirmwareAutomatic && ModeHolds(output, kFirmwareAutomatic))
    return GiveBack::FirmwareAutomatic;
  if (recorded.mode != kFullSpeedMode && ModeHolds(output, kFullSpeedMode))
    return GiveBack::FullSpeedMode;
  // This is the last resort. It is accepted only when 255 reads back exactly.
  if (output.WriteDuty(255)) {
    auto duty = output.ReadDuty();
    if (duty && duty.Value() == 255) return GiveBack::LeftAtFullDuty;
  }
  return GiveBack::Failed;
}

OutputKeeper::OutputKeeper(std::filesystem::path recordFile, CrashGiveBack crashGiveBack)
    : recordFile_(std::move(recordFile)), crashGiveBack_(crashGiveBack) {}

// Outputs still taken at destruction only have their emergency give-back disarmed. The record file
// stays as last written.
OutputKeeper::~OutputKeeper() {
  if (crashGiveBack_ == CrashGiveBack::Armed)
    for (const auto& [identity, recorded] : taken_) emergency::Disarm(identity);
}

void OutputKeeper::Inherit(EarlierRun earlier) {
  for (RecordedOutput& recorded : earlier.notBack)
    inherited_[recorded.identity] = std::move(recorded);
  untrustedBecause_ = std::move(earlier.untrustedBecause);
}

// The duty and mode passed in are what the output's files show now. An inherited record overrides
// them.
RecordedOutput OutputKeeper::WhatToGiveBack(PwmOutput& output, int duty, int mode) {
  RecordedOutput recorded{output.Identity(), output.RecordPath(), duty, mode};
  auto earlier = inherited_.find(recorded.identity);
  if (earlier != inherited_.end()) {
    // What its files hold now is the earlier run's doing; its record knows the firmware's.
    recorded.duty = earlier->second.duty;
    recorded.mode = earlier->second.mode;
    Log(recorded.identity + ": keeping the earlier run's record of it (duty " +
        std::to_string(recorded.duty) + ", mode " + std::to_string(recorded.mode) +
        "), which could not be given back");
  } else if (!untrustedBecause_.empty() && mode == kManualMode) {
    recorded.mode = kFirmwareAutomatic;
    Log(recorded.identity + ": found in manual mode (duty " + std::to_string(duty) + ") after " +
        untrustedBecause_ +
        "; that duty may be the earlier run's, not the firmware's, so it will be given back to "
        "automatic mode 2 (the driver's own fan control)");
  }
  return recorded;
}

core::Status OutputKeeper::WriteRecord() const {
  std::vector<RecordedOutput> outputs;
  for (const auto& [identity, recorded] : taken_) outputs.push_back(recorded);
  return core::WriteFileAtomically(recordFile_, FormatOwnershipRecord(outputs));
}

// The record is written before manual mode is set, so the file already names the output if the
// daemon dies right after the switch. If that write fails, the entry is dropped and the output is
// never touched.
core::Status OutputKeeper::Take(PwmOutput& output) {
  if (Owns(output.Identity())) return core::Done{};
  auto duty = output.ReadDuty();
  auto mode = output.ReadMode();
  if (!duty) return core::Failure{"cannot read its duty: " + duty.Error()};
  if (!mode) return core::Failure{"cannot read its mode: " + mode.Error()};
  RecordedOutput recorded = WhatToGiveBack(output, duty.Value(), mode.Value());
  taken_[recorded.identity] = recorded;
  if (core::Status written = WriteRecord(); !written) {
    taken_.erase(recorded.identity);
    return core::Failure{"cannot write the ownership record: " + written.Error()};
  }
  // If manual mode is refused, the output is restored from its record and the record is rewritten
  // without it.
  if (!ModeHolds(output, kManualMode)) {
    GiveOutputBack(output, recorded);
    taken_.erase(recorded.identity);
    WriteRecord();
    return core::Failure{"the driver refuses manual mode"};
  }
  // The earlier run's record is used for the first take only. A later take after a give-back
  // records the state found then.
  inherited_.erase(recorded.identity);
  if (crashGiveBack_ == CrashGiveBack::Armed) emergency::Arm(recorded);
  Log("took " + recorded.identity + " (was duty " + std::to_string(duty.Value()) + ", mode " +
      std::to_string(mode.Value()) + ")");
  return core::Done{};
}

// Returns true only when it had to set manual mode again. An unreadable mode counts as no change
// and keeps the last foreign mode seen.
bool OutputKeeper::KeepManual(PwmOutput& output) {
  if (!Owns(output.Identity())) return false;
  auto mode = output.ReadMode();
  if (!mode || mode.Value() == kManualMode) {
    if (mode) foreignModeSeen_.erase(output.Identity());
    return false;
  }
  // Logs once for each distinct foreign mode, so a driver that keeps flipping to the same mode
  // does not fill the log.
  auto seen = foreignModeSeen_.find(output.Identity());
  if (seen == foreignModeSeen_.end() || seen->second != mode.Value()) {
    Log(output.Identity() + ": mode was changed to " + std::to_string(mode.Value()) +
        " by someone else; setting manual mode again");
    foreignModeSeen_[output.Identity()] = mode.Value();
  }
  output.WriteMode(kManualMode);
  // Taken again: the record must name it, whatever happened to the file meanwhile.
  if (core::Status written = WriteRecord(); !written)
    Log("cannot write the ownership record: " + written.Error());
  return true;
}

// With no output, the result is Failed. Failed and LeftAtFullDuty keep the entry, so the record
// and the emergency give-back still cover it. The iterator only advances. Any other result erases
// the entry and moves the iterator to the next one.
GiveBack OutputKeeper::GiveEntryBack(std::map<std::string, RecordedOutput>::iterator& entry,
                                     PwmOutput* output) {
  const GiveBack result = output ? GiveOutputBack(*output, entry->second) : GiveBack::Failed;
  Log("gave back " + entry->first + " " + Describe(result));
  foreignModeSeen_.erase(entry->first);
  if (result == GiveBack::Failed || result == GiveBack::LeftAtFullDuty) {
    ++entry;
    return result;
  }
  if (crashGiveBack_ == CrashGiveBack::Armed) emergency::Disarm(entry->first);
  entry = taken_.erase(entry);
  return result;
}

void OutputKeeper::KeepRecordCurrent() const {
  if (!taken_.empty()) {
    if (core::Status written = WriteRecord(); !written)
      Log("cannot write the ownership record: " + written.Error());
    return;
  }
  std::error_code error;
  // remove returns false without an error when the file is already gone. That case is not logged.
  if (!std::filesystem::remove(recordFile_, error) && error)
    Log("cannot remove " + recordFile_.string() + ": " + error.message() +
        "; the next start will find every output already back");
}

// Only Failed makes the result false. An output left at full duty counts as safe but stays
// recorded.
bool OutputKeeper::GiveAllBack(const std::map<std::string, PwmOutput*>& outputs) {
  bool allSafe = true;
  for (auto it = taken_.begin(); it != taken_.end();) {
    auto found = outputs.find(it->first);
    if (GiveEntryBack(it, found != outputs.end() ? found->second : nullptr) == GiveBack::Failed)
      allSafe = false;
  }
  foreignModeSeen_.clear();
  KeepRecordCurrent();
  return allSafe;
}

// An identity that is not taken answers AsRecorded, so giving back an output already with the
// firmware succeeds.
GiveBack OutputKeeper::GiveOneBack(const std::string& identity, PwmOutput* output) {
  auto entry = taken_.find(identity);
  if (entry == taken_.end()) return GiveBack::AsRecorded;
  const GiveBack result = GiveEntryBack(entry, output);
  KeepRecordCurrent();
  return result;
}

}  // namespace kelvaned
