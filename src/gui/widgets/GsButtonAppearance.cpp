/*
 * Picks the bitmap a skinned button, check box or radio button shows for a check state and a look,
 * walking fallbacks when a bitmap is empty. Every bitmap's OnChange is forwarded up as one flat
 * index: the look, plus 6 per check state.
 */
#include "gui/widgets/GsButtonAppearance.h"

#include "gui/graphics/Compositing.h"

namespace gs {

GsButtonAppearance::GsButtonAppearance() {
  for (int look = 0; look < kLookCount; ++look) {
    // Each closure keeps its own look, so a change to the disabled bitmap reports 3.
    bitmaps_[look].OnChange = [this, look](TObject*) {
      if (OnChange) OnChange(this, look);
    };
  }
}

TBitmap& GsButtonAppearance::GetBitmap(int, int look) {
  look = NormalizedLook(look);
  TBitmap& own = bitmaps_[look];
  if (!IsEmptyBitmap(&own)) return own;
  // With only raised set, sunken finds itself empty, tries hovered, which is empty too, and ends
  // at raised. An empty raised bitmap is returned as it is.
  switch (look) {
    case lookSunken:
    case lookFocused:
    case lookActive:
      return GetBitmap(0, lookHovered);
    case lookHovered:
    case lookDisabled:
      return GetBitmap(0, lookRaised);
    default:
      return own;
  }
}

void GsButtonAppearance::Assign(GsButtonAppearance& other) {
  if (&other == this) return;
  for (int look = 0; look < kLookCount; ++look) bitmaps_[look].Assign(other.bitmaps_[look]);
}

GsCheckableAppearance::GsCheckableAppearance(int checkStates) {
  for (int state = 0; state < checkStates; ++state) {
    auto member = std::make_unique<GsButtonAppearance>();
    // Checked (1) and hovered (2) report 1 * 6 + 2 = 8.
    member->OnChange = [this, state](TObject*, int look) {
      if (OnChange) OnChange(this, state * kLookCount + look);
    };
    members_.push_back(std::move(member));
  }
}

TBitmap& GsCheckableAppearance::GetBitmap(int checkState, int look) {
  if (checkState > 0 && checkState < static_cast<int>(members_.size())) {
    // The member's own look fallback runs first, so a checked raised bitmap wins over an unchecked
    // hovered one. State 0 and out-of-range states go straight to member 0.
    TBitmap& bitmap = members_[checkState]->GetBitmap(look);
    if (!IsEmptyBitmap(&bitmap)) return bitmap;
  }
  return members_[0]->GetBitmap(look);
}

void GsCheckableAppearance::Assign(GsCheckableAppearance& other) {
  if (&other == this) return;
  for (std::size_t state = 0; state < members_.size() && state < other.members_.size(); ++state)
    members_[state]->Assign(*other.members_[state]);
}

}  // namespace gs
