/*
 * Keeps caption glow effects per look, and per check state, creating each missing one on first
 * request from the raised effect or the unchecked member. Effect and Member are the only creation
 * points; accessors, GetPainter and Assign all pass through them, so even reading can allocate.
 * Adopt wires each stored effect's OnChange to report its look, or check state * 6 + look, to the
 * owner's OnChange.
 */
#include "gui/widgets/GsButtonOuterGlowTextEffect.h"

#include <utility>

namespace gs {

// --- one effect per look

GsButtonOuterGlowTextEffect::GsButtonOuterGlowTextEffect() {
  // Raised must exist from the start, because CreateEffect derives every other look from it.
  Adopt(lookRaised, std::make_unique<GsTextRadiationEffect>());
}

GsButtonOuterGlowTextEffect::~GsButtonOuterGlowTextEffect() = default;

std::unique_ptr<GsTextRadiationEffect> GsButtonOuterGlowTextEffect::CreateEffect(int look) {
  // Variants are copied at their first request, so later changes to raised do not reach a look
  // that already exists. Sunken takes only the raised font, not its other settings.
  GsTextRadiationEffect& raised = *effects_[lookRaised];
  switch (look) {
    case lookSunken: {
      auto sunken = std::make_unique<GsTextRadiationEffect>();
      sunken->Font().Assign(raised.Font());
      sunken->SetOffsetX(2);
      sunken->SetOffsetY(2);
      return sunken;
    }
    case lookDisabled: {
      auto disabled = std::make_unique<GsTextRadiationEffect>(raised);
      disabled->Font().SetColor(clGrayText);
      return disabled;
    }
    default:
      return std::make_unique<GsTextRadiationEffect>(raised);
  }
}

void GsButtonOuterGlowTextEffect::Adopt(int look, std::unique_ptr<GsTextRadiationEffect> effect) {
  effect->OnChange = [this, look](TObject*) {
    if (OnChange) OnChange(this, look);
  };
  effects_[look] = std::move(effect);
}

GsTextRadiationEffect& GsButtonOuterGlowTextEffect::Effect(int look) {
  look = NormalizedLook(look);
  // Lazy creation: the first request for a look builds it and wires it into OnChange.
  if (effects_[look] == nullptr) Adopt(look, CreateEffect(look));
  return *effects_[look];
}

TTextPainter& GsButtonOuterGlowTextEffect::GetPainter(int, int look) {
  return Effect(look).Painter();
}

void GsButtonOuterGlowTextEffect::Assign(GsButtonOuterGlowTextEffect& other) {
  if (&other == this) return;
  // Effect on both sides fills in missing looks, so afterwards both objects hold all six.
  for (int look = 0; look < kLookCount; ++look) Effect(look).Assign(other.Effect(look));
}

// --- one button effect per check state

GsCheckableTextEffect::GsCheckableTextEffect(int checkStates) : members_(checkStates) {
  // The vector starts with checkStates null slots; only the unchecked one is filled here.
  Adopt(0, std::make_unique<GsButtonOuterGlowTextEffect>());
}

GsCheckableTextEffect::~GsCheckableTextEffect() = default;

void GsCheckableTextEffect::Adopt(int checkState,
                                  std::unique_ptr<GsButtonOuterGlowTextEffect> member) {
  member->OnChange = [this, checkState](TObject*, int look) {
    if (OnChange) OnChange(this, checkState * kLookCount + look);
  };
  members_[checkState] = std::move(member);
}

GsButtonOuterGlowTextEffect& GsCheckableTextEffect::Member(int checkState) {
  // Out-of-range states fall back to the unchecked member.
  if (checkState < 0 || checkState >= static_cast<int>(members_.size())) checkState = 0;
  if (members_[checkState] == nullptr) {
    auto member = std::make_unique<GsButtonOuterGlowTextEffect>();
    // Assign and Prepare run before Adopt wires the member's OnChange, so nothing they change
    // reaches this object's OnChange.
    member->Assign(*members_[0]);
    Prepare(checkState, *member);
    Adopt(checkState, std::move(member));
  }
  return *members_[checkState];
}

TTextPainter& GsCheckableTextEffect::GetPainter(int checkState, int look) {
  return Member(checkState).GetPainter(look);
}

void GsCheckableTextEffect::Assign(GsCheckableTextEffect& other) {
  if (&other == this) return;
  // Member on both sides creates missing states in this object and in `other` alike.
  for (std::size_t state = 0; state < members_.size() && state < other.members_.size(); ++state)
    Member(static_cast<int>(state)).Assign(other.Member(static_cast<int>(state)));
}

void GsCheckBoxOuterGlowTextEffect::Prepare(int checkState, GsButtonOuterGlowTextEffect& member) {
  // The member already holds all six looks, copied by Assign, so only its raised caption turns
  // grey. The other looks keep the unchecked colours.
  if (checkState == 2) member.Raised().Font().SetColor(clGray);
}

}  // namespace gs
