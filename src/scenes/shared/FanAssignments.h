// Which profile each fan control runs and which control drives each fan sensor: the pairing both
// scenes read. The fan control scene fills it when it is built and records every profile it (or
// the third-fan level) applies; the sensor scene colours a fan's alarm by it. One object, owned
// by the host and handed to both scenes.
#pragma once

#include <vector>

class FanAssignments {
 public:
  // `profiles`: per service control, the profile it runs. `controls`: per fan sensor, the control
  // whose name matches the fan's, or -1.
  void Assign(std::vector<int> profiles, std::vector<int> controls);
  // The control now runs `profile`; nothing for a control the pairing does not list.
  void RecordApplied(int control, int profile);

  // The control of fan sensor `fan`; -1 when none matches or the fan is not listed.
  int ControlOfFan(int fan) const;
  // The profile control `control` runs; 0 when the control is not listed.
  int ProfileOfControl(int control) const;
  // Whether the fan runs a profile other than profile 0, so that its alarm is expected.
  bool RunsSlowerProfile(int fan) const;

  // Per control, the profile it runs; per fan sensor, its control.
  const std::vector<int>& AppliedProfiles() const { return appliedProfiles_; }
  const std::vector<int>& FanControlIndex() const { return fanControlIndex_; }

 private:
  std::vector<int> appliedProfiles_;
  std::vector<int> fanControlIndex_;
};
