// A push button skinned by one bitmap per look, with a glowing caption per look. Its action is
// the OnClick closure.
#pragma once

#include "gui/widgets/GsButtonAppearance.h"
#include "gui/widgets/GsButtonOuterGlowTextEffect.h"
#include "gui/widgets/WdgAbstractButton.h"

namespace gs {

class WdgButton : public WdgAbstractButton {
 public:
  WdgButton();

  // Loading a new raised bitmap resizes the button to it.
  GsButtonAppearance& Appearance() { return appearance_; }
  GsButtonOuterGlowTextEffect& TextEffect() { return textEffect_; }

  // A disabled button forgets a press in progress.
  void SetEnabled(bool enabled) override;

 protected:
  TBitmap& LookBitmap(int look) override { return appearance_.GetBitmap(0, look); }
  TTextPainter& GetTextPainter(int look) override { return textEffect_.GetPainter(0, look); }

 private:
  GsButtonAppearance appearance_;
  GsButtonOuterGlowTextEffect textEffect_;
};

}  // namespace gs
