// Caption glow effects of skinned controls, one per look (and per check state for check and
// radio boxes). Only the raised (unchecked) effect exists at first; the others are made from it
// when first asked for, so a skin that sets only the raised effect gets sensible variants.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "gui/Painter/GsTextRadiationEffect.h"
#include "gui/widgets/GsLook.h"

namespace gs {

class GsCtrlTextEffect : public TObject {
 public:
  // Reports which effect changed: look index, plus 6 per check state of the containing member.
  using ChangeEvent = std::function<void(TObject* sender, int index)>;

  virtual TTextPainter& GetPainter(int checkState, int look) = 0;

  ChangeEvent OnChange;
};

class GsButtonOuterGlowTextEffect : public GsCtrlTextEffect {
 public:
  GsButtonOuterGlowTextEffect();
  ~GsButtonOuterGlowTextEffect() override;

  // The effect of a look, created on first use: sunken takes the raised font and an offset of
  // (2, 2); hovered, focused and active copy raised; disabled copies raised in clGrayText.
  GsTextRadiationEffect& Effect(int look);
  GsTextRadiationEffect& Raised() { return Effect(lookRaised); }
  GsTextRadiationEffect& Sunken() { return Effect(lookSunken); }
  GsTextRadiationEffect& Hovered() { return Effect(lookHovered); }
  GsTextRadiationEffect& Disabled() { return Effect(lookDisabled); }
  GsTextRadiationEffect& Focused() { return Effect(lookFocused); }
  GsTextRadiationEffect& Active() { return Effect(lookActive); }
  // Assigns `value` into the look's effect.
  void SetEffect(int look, const GsTextRadiationEffect& value) { Effect(look).Assign(value); }

  TTextPainter& GetPainter(int checkState, int look) override;
  TTextPainter& GetPainter(int look) { return GetPainter(0, look); }
  // Copies all six effects.
  void Assign(GsButtonOuterGlowTextEffect& other);

 private:
  std::unique_ptr<GsTextRadiationEffect> CreateEffect(int look);
  void Adopt(int look, std::unique_ptr<GsTextRadiationEffect> effect);

  std::array<std::unique_ptr<GsTextRadiationEffect>, kLookCount> effects_;
};

// Button effects per check state; the unchecked one exists at once, the others are copies of it
// made on first use.
class GsCheckableTextEffect : public GsCtrlTextEffect {
 public:
  ~GsCheckableTextEffect() override;
  GsButtonOuterGlowTextEffect& Member(int checkState);
  TTextPainter& GetPainter(int checkState, int look) override;
  void Assign(GsCheckableTextEffect& other);

 protected:
  explicit GsCheckableTextEffect(int checkStates);
  // Adjusts a freshly copied member before it is used (the grayed state's colour).
  virtual void Prepare(int checkState, GsButtonOuterGlowTextEffect& member) {}

 private:
  void Adopt(int checkState, std::unique_ptr<GsButtonOuterGlowTextEffect> member);

  std::vector<std::unique_ptr<GsButtonOuterGlowTextEffect>> members_;
};

class GsCheckBoxOuterGlowTextEffect : public GsCheckableTextEffect {
 public:
  GsCheckBoxOuterGlowTextEffect() : GsCheckableTextEffect(3) {}
  GsButtonOuterGlowTextEffect& Unchecked() { return Member(0); }
  GsButtonOuterGlowTextEffect& Checked() { return Member(1); }
  GsButtonOuterGlowTextEffect& Grayed() { return Member(2); }

 protected:
  // Grayed captions are grey.
  void Prepare(int checkState, GsButtonOuterGlowTextEffect& member) override;
};

class GsRadioButtonOuterGlowTextEffect : public GsCheckableTextEffect {
 public:
  GsRadioButtonOuterGlowTextEffect() : GsCheckableTextEffect(2) {}
  GsButtonOuterGlowTextEffect& Unchecked() { return Member(0); }
  GsButtonOuterGlowTextEffect& Checked() { return Member(1); }
};

}  // namespace gs
