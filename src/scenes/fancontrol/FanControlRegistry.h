// The two per-fan switches the fan control scene keeps in the registry, one pair per service
// control index n under HKEY_LOCAL_MACHINE "\SOFTWARE\Norvik\Corelane\Kelvane\":
//   "UserProfileStopSetting_<n>"  the user profile of control n stops the fan when cool
//   "FanOffProfileSelected_<n>"   the user chose the local "Fan-Off" entry for control n
// Both are 32-bit integers; 0 reads as false and any other number as true. A missing key or
// value (or one that is not an integer) reads as false; a key that cannot be opened for writing
// makes the writers do nothing.
#pragma once

#include <filesystem>

class FanControlRegistry {
 public:
  // Uses the program's registry store.
  FanControlRegistry();
  // Uses the given store file (tests).
  explicit FanControlRegistry(std::filesystem::path storeFile);

  bool ReadStopSetting(int control) const;
  void WriteStopSetting(int control, bool stop) const;
  bool ReadFanOffSelected(int control) const;
  void WriteFanOffSelected(int control, bool selected) const;

 private:
  bool ReadSwitch(const char16_t* prefix, int control) const;
  void WriteSwitch(const char16_t* prefix, int control, bool value) const;

  std::filesystem::path storeFile;
};
