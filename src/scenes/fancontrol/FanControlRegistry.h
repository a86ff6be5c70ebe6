// The two per-fan switches the fan control scene keeps in the registry, one pair per service
// control index n under HKEY_LOCAL_MACHINE "\SOFTWARE\Norvik\Corelane\Kelvane\":
//   "UserProfileStopSetting_<n>"  the user profile of control n stops the fan when cool
//   "FanOffProfileSelected_<n>"   the user chose the local "Fan-Off" entry for control n
// Both are 32-bit integers; 0 reads as false and any other number as true. A missing key or
// value (or one that is not an integer) reads as false. A write that fails changes nothing and
// says why, naming the store.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"

class FanControlRegistry {
 public:
  // Uses the program's registry store.
  FanControlRegistry();
  // Uses the given store file (tests).
  explicit FanControlRegistry(std::filesystem::path storeFile);

  bool ReadStopSetting(int control) const;
  bool ReadFanOffSelected(int control) const;
  // Writes control's switches in one step: the stop setting only when `stop` holds a value.
  // Returns why they could not be saved; empty when they were.
  [[nodiscard]] std::string WriteSwitches(int control, std::optional<bool> stop,
                                          bool fanOffSelected) const;
  [[nodiscard]] std::string WriteStopSetting(int control, bool stop) const;
  [[nodiscard]] std::string WriteFanOffSelected(int control, bool selected) const;

 private:
  bool ReadSwitch(const char16_t* prefix, int control) const;
  std::string WriteValues(const std::vector<std::pair<UnicodeString, int>>& values) const;

  std::filesystem::path storeFile;
};
