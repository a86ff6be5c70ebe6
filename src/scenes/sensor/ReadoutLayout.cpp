/*
 * Computes the slot of every read-out row: one slot per row in source order, or rows grouped under
 * one caption per chip. Each row's chip is taken from its identity. ChipsInOrder fixes the group
 * order and also answers HasSeveralChips.
 */
#include "scenes/sensor/ReadoutLayout.h"

#include <algorithm>

#include "outside/sensorroles/RoleRules.h"

namespace {

// The chips in the order their first row comes; "" (no chip) last, where present.
std::vector<std::string> ChipsInOrder(const std::vector<std::string>& identities) {
  std::vector<std::string> chips;
  bool someWithoutChip = false;
  for (const std::string& identity : identities) {
    std::string chip = sensorroles::ChipOfIdentity(identity);
    if (chip.empty()) {
      someWithoutChip = true;
      continue;
    }
    // The linear search keeps each chip at the position of its first row.
    if (std::find(chips.begin(), chips.end(), chip) == chips.end()) chips.push_back(chip);
  }
  if (someWithoutChip) chips.emplace_back();
  return chips;
}

}  // namespace

ReadoutLayout LayOutReadout(const std::vector<std::string>& identities, bool groupByChip) {
  ReadoutLayout layout;
  layout.rowSlots.resize(identities.size());
  if (!groupByChip) {
    for (std::size_t row = 0; row < identities.size(); ++row)
      layout.rowSlots[row] = static_cast<int>(row);
    layout.slots = static_cast<int>(identities.size());
    return layout;
  }
  int slot = 0;
  for (const std::string& chip : ChipsInOrder(identities)) {
    // The no-chip group gets no caption, so its rows follow straight after the last chip's rows.
    if (!chip.empty()) layout.captions.push_back({chip, slot++});
    for (std::size_t row = 0; row < identities.size(); ++row)
      if (sensorroles::ChipOfIdentity(identities[row]) == chip) layout.rowSlots[row] = slot++;
  }
  layout.slots = slot;
  return layout;
}

bool HasSeveralChips(const std::vector<std::string>& identities) {
  return ChipsInOrder(identities).size() > 1;
}
