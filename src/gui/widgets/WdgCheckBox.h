// A check box skinned by bitmaps per check state and look. A click moves unchecked -> checked ->
// unchecked, or with AllowGrayed unchecked -> grayed -> checked -> unchecked; woNoToggle keeps
// the state (the owner decides in OnClick).
#pragma once

#include "gui/widgets/GsButtonAppearance.h"
#include "gui/widgets/GsButtonOuterGlowTextEffect.h"
#include "gui/widgets/WdgAbstractButton.h"

namespace gs {

enum GsCheckState : int { csUnchecked = 0, csChecked = 1, csGrayed = 2 };

class WdgCheckBox : public WdgAbstractButton {
 public:
  WdgCheckBox();

  GsCheckBoxAppearance& Appearance() { return appearance_; }
  GsCheckBoxOuterGlowTextEffect& TextEffect() { return textEffect_; }

  int CheckState() const { return checkState_; }
  // Sets any of the three states; repaints when it changed.
  void SetCheckState(int checkState);
  virtual bool IsChecked() const { return checkState_ == csChecked; }
  virtual void SetChecked(bool checked);
  bool AllowGrayed = false;

 protected:
  TBitmap& LookBitmap(int look) override { return appearance_.GetBitmap(checkState_, look); }
  TTextPainter& GetTextPainter(int look) override {
    return textEffect_.GetPainter(checkState_, look);
  }
  // Pressed shows sunken only when a click will toggle.
  int ChooseLook() const override;
  void DoClick() override;

 private:
  GsCheckBoxAppearance appearance_;
  GsCheckBoxOuterGlowTextEffect textEffect_;
  int checkState_ = csUnchecked;
};

}  // namespace gs
