/*
 * Gives back what an ownership record on disk names. The file is read with a size cap, damage is
 * logged and the file copied aside, and each intact entry with a path is restored. Output not in
 * manual mode is left alone; the rest go through GiveOutputBack. Entries that failed or stayed at
 * full duty are written back as a fresh record; with none left the file is removed.
 */
#include "RecordRestore.h"

#include "core/support/AtomicFile.h"
#include "Log.h"
#include "OutputKeeper.h"
#include "SysfsPwm.h"

#include <system_error>

namespace kelvaned {
namespace {

constexpr std::size_t kLargestRecord = 1 << 20;

// Gives back one entry; whether it is back (or was already), and whether it is safe at least.
GiveBack RestoreEntry(const RecordedOutput& recorded) {
  auto output = SysfsPwm::FromRecordedPath(recorded.identity, recorded.path);
  if (!output) {
    Log(recorded.identity + ": " + output.Error());
    return GiveBack::Failed;
  }
  auto mode = output.Value()->ReadMode();
  // A mode that cannot be read is not taken as "already back"; the output then goes through the
  // full give-back.
  if (mode && mode.Value() != kManualMode) {
    if (mode.Value() == recorded.mode)
      Log(recorded.identity + " is already back (mode " + std::to_string(mode.Value()) + ")");
    else
      Log(recorded.identity + ": left as it is in mode " + std::to_string(mode.Value()) +
          ", set after the record was written (the record says mode " +
          std::to_string(recorded.mode) + ")");
    // Any mode other than manual, whether it matches the record or not, counts as back, so the
    // entry leaves the record.
    return GiveBack::AsRecorded;
  }
  GiveBack result = GiveOutputBack(*output.Value(), recorded);
  Log("gave back " + recorded.identity + " " + Describe(result));
  return result;
}

}  // namespace

RestoreOutcome RestoreRecord(const std::filesystem::path& recordFile) {
  RestoreOutcome outcome;
  auto text = core::ReadFileIfPresent(recordFile, kLargestRecord);
  if (!text) {
    Log(text.Error());
    // An unreadable file counts as found, damaged and failed, and is neither rewritten nor
    // removed.
    outcome.found = outcome.damaged = outcome.failed = true;
    return outcome;
  }
  // No file means nothing was left taken; every flag stays false.
  if (!text.Value()) return outcome;
  outcome.found = true;
  RecordContents contents = ReadOwnershipRecord(*text.Value());
  if (contents.Damaged()) {
    outcome.damaged = true;
    for (const std::string& damage : contents.damage) Log(recordFile.string() + ": " + damage);
    auto kept = core::KeepDamagedCopy(recordFile, *text.Value());
    Log(std::string("the record is damaged; giving back its ") +
        std::to_string(contents.intact.size()) + " intact entries" +
        (kept ? "; the record is kept as " + kept.Value().string() : std::string()));
  }
  for (const RecordedOutput& recorded : contents.intact) {
    // Outputs without a file (the simulated board's) ended with the daemon that drove them.
    if (recorded.path.empty()) continue;
    const GiveBack result = RestoreEntry(recorded);
    if (result == GiveBack::Failed) outcome.failed = true;
    if (result == GiveBack::Failed || result == GiveBack::LeftAtFullDuty)
      outcome.notBack.push_back(recorded);
  }
  std::error_code error;
  // The record is rewritten to hold only what is still not back. remove gives false without an
  // error when the file is already gone, and that is not logged.
  if (!outcome.notBack.empty()) {
    if (core::Status written =
            core::WriteFileAtomically(recordFile, FormatOwnershipRecord(outcome.notBack));
        !written)
      Log("cannot write the ownership record: " + written.Error());
  } else if (!std::filesystem::remove(recordFile, error) && error) {
    Log("cannot remove " + recordFile.string() + ": " + error.message());
  }
  return outcome;
}

}  // namespace kelvaned
