#pragma once
// Taking pwm outputs and giving them back. Before the first write to an output its duty and mode
// are added to the ownership record (written atomically), then manual mode is set. Giving back
// writes the recorded duty, then the recorded mode, and reads both back; a mode the driver
// refuses falls back to automatic (2, then 0), and failing that the output is left at full
// duty. The record is removed only once every output is back.

#include "OwnershipRecord.h"
#include "PwmOutput.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvaned {

enum class GiveBack { AsRecorded, FirmwareAutomatic, FullSpeedMode, LeftAtFullDuty, Failed };

const char* Describe(GiveBack result);

// Puts one output back as recorded, with the fallbacks above; touches nothing else.
GiveBack GiveOutputBack(PwmOutput& output, const RecordedOutput& recorded);

class OutputKeeper {
 public:
  explicit OutputKeeper(std::filesystem::path recordFile);

  const std::filesystem::path& RecordFile() const { return recordFile_; }
  bool Owns(const std::string& identity) const { return taken_.count(identity) != 0; }
  bool OwnsAny() const { return !taken_.empty(); }

  // Records and takes the output; a failure leaves it untouched (or given back) and says why.
  outside::Status Take(PwmOutput& output);
  // Once per tick: puts manual mode back if someone else changed it (logged once per change);
  // true when it had to.
  bool KeepManual(PwmOutput& output);
  // Gives every taken output back; returns true when all are back and the record is gone.
  bool GiveAllBack(const std::map<std::string, PwmOutput*>& outputs);

 private:
  outside::Status WriteRecord() const;

  const std::filesystem::path recordFile_;
  std::map<std::string, RecordedOutput> taken_;
  std::map<std::string, int> foreignModeSeen_;  // outputs whose mode someone else changed
};

// `kelvaned --restore`: gives back what the record names, without the daemon that wrote it.
// No record is not an error. Only pwmN files under /sys are touched, whatever the record says.
int RestoreFromRecord(const std::filesystem::path& recordFile);

}  // namespace kelvaned
