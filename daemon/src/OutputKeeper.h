#pragma once
// Taking pwm outputs and giving them back. Before the first write to an output its duty and mode
// are added to the ownership record (written atomically), then manual mode is set. Giving back
// writes the recorded duty, then the recorded mode, and reads both back; a mode the driver
// refuses falls back to automatic (2, then 0), and failing that the output is left at full
// duty. An output left at full duty, or not back at all, stays in the record, so the next run
// gives it back as recorded instead of taking what it finds for the firmware's state. The
// record is removed only once every output is back.

#include "OwnershipRecord.h"
#include "PwmOutput.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kelvaned {

constexpr int kFirmwareAutomatic = 2;  // the hwmon interface's automatic fan speed control

enum class GiveBack { AsRecorded, FirmwareAutomatic, FullSpeedMode, LeftAtFullDuty, Failed };

const char* Describe(GiveBack result);

// Puts one output back as recorded, with the fallbacks above; touches nothing else.
GiveBack GiveOutputBack(PwmOutput& output, const RecordedOutput& recorded);

// Whether taken outputs are also armed to be given back from a fatal signal's handler.
enum class CrashGiveBack { Off, Armed };

// What an earlier run left behind, for the first take of each output.
struct EarlierRun {
  // Outputs its record names that could not be given back: their recorded state is the
  // firmware's, not what their files hold now.
  std::vector<RecordedOutput> notBack;
  // Why a manual mode found now may be that run's doing (its record was damaged or is missing);
  // empty when the record accounts for everything.
  std::string untrustedBecause;
};

class OutputKeeper {
 public:
  explicit OutputKeeper(std::filesystem::path recordFile,
                        CrashGiveBack crashGiveBack = CrashGiveBack::Off);
  ~OutputKeeper();
  OutputKeeper(const OutputKeeper&) = delete;
  OutputKeeper& operator=(const OutputKeeper&) = delete;

  void Inherit(EarlierRun earlier);

  const std::filesystem::path& RecordFile() const { return recordFile_; }
  bool Owns(const std::string& identity) const { return taken_.count(identity) != 0; }
  bool OwnsAny() const { return !taken_.empty(); }

  // Records and takes the output; a failure leaves it untouched (or given back) and says why.
  core::Status Take(PwmOutput& output);
  // Once per tick: puts manual mode back if someone else changed it (logged once per change, and
  // the record written again in case it was lost meanwhile); true when it had to.
  bool KeepManual(PwmOutput& output);
  // Gives every taken output back; true when each is back or safe at full duty. Those not back
  // as recorded stay taken and in the record; the record goes once none is left.
  bool GiveAllBack(const std::map<std::string, PwmOutput*>& outputs);
  // Gives one taken output back the same way, leaving the others taken; an output not taken is
  // left alone (AsRecorded). `output` may be null when the backend has lost it (Failed).
  GiveBack GiveOneBack(const std::string& identity, PwmOutput* output);

 private:
  // Gives the entry's output back and forgets it unless it is not back (Failed) or only safe at
  // full duty; the record is left to the caller.
  GiveBack GiveEntryBack(std::map<std::string, RecordedOutput>::iterator& entry, PwmOutput* output);
  // The record names what is still taken; with nothing taken it goes.
  void KeepRecordCurrent() const;
  core::Status WriteRecord() const;
  RecordedOutput WhatToGiveBack(PwmOutput& output, int duty, int mode);

  const std::filesystem::path recordFile_;
  const CrashGiveBack crashGiveBack_;
  std::map<std::string, RecordedOutput> taken_;
  std::map<std::string, int> foreignModeSeen_;  // outputs whose mode someone else changed
  std::map<std::string, RecordedOutput> inherited_;
  std::string untrustedBecause_;
};

}  // namespace kelvaned
