/*
 * Keeps two index tables, one giving the profile per control and one giving the control per fan
 * sensor, and answers lookups with fallbacks instead of failing. Assign replaces both tables, and
 * RecordApplied only updates an existing slot, so it must come after Assign.
 */
#include "scenes/shared/FanAssignments.h"

#include <cstddef>
#include <utility>

namespace {

int EntryOr(const std::vector<int>& list, int index, int fallback) {
  // The negative check comes before the cast, so -1 never becomes a huge size_t. For example,
  // index 3 on a three-entry list gives the fallback.
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return fallback;
  return list[static_cast<std::size_t>(index)];
}

}  // namespace

void FanAssignments::Assign(std::vector<int> profiles, std::vector<int> controls) {
  appliedProfiles_ = std::move(profiles);
  fanControlIndex_ = std::move(controls);
}

void FanAssignments::RecordApplied(int control, int profile) {
  if (control < 0 || static_cast<std::size_t>(control) >= appliedProfiles_.size()) return;
  appliedProfiles_[static_cast<std::size_t>(control)] = profile;
}

int FanAssignments::ControlOfFan(int fan) const { return EntryOr(fanControlIndex_, fan, -1); }

int FanAssignments::ProfileOfControl(int control) const {
  return EntryOr(appliedProfiles_, control, 0);
}

bool FanAssignments::RunsSlowerProfile(int fan) const {
  const int control = ControlOfFan(fan);
  // A fan with no control is never counted as running a slower profile.
  return control != -1 && ProfileOfControl(control) != 0;
}
