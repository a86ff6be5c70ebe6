#pragma once
// Giving back what an ownership record names, without the daemon that wrote it: by
// `kelvaned --restore` (run by the unit after the daemon stopped) and by a daemon that starts
// after one that died. Only pwmN files under /sys are touched, whatever the record says.
//
// The daemon leaves every output it drives in manual mode, so an output found in another mode
// was set by someone since the record was written (the firmware, a user, an earlier restore):
// it is left as it is, never replayed over with an older value. Every intact entry is given
// back; a damaged record is kept aside as outputs.record.corrupt.N and named in the log.

#include "OwnershipRecord.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kelvaned {

struct RestoreOutcome {
  bool found = false;    // there was a record
  bool damaged = false;  // part of it could not be read
  // Intact entries whose output is not back as recorded (it failed, or is left at full duty):
  // they stay in the record.
  std::vector<RecordedOutput> notBack;
  bool failed = false;  // an output could not be written at all
};

RestoreOutcome RestoreRecord(const std::filesystem::path& recordFile);

}  // namespace kelvaned
