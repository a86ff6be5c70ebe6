// A radio button: checking it unchecks the radio buttons of the same GroupIndex among its
// siblings (buttons under other parents or in other groups are left alone).
#pragma once

#include "gui/widgets/GsButtonAppearance.h"
#include "gui/widgets/GsButtonOuterGlowTextEffect.h"
#include "gui/widgets/WdgAbstractButton.h"

namespace gs {

class WdgRadioButton : public WdgAbstractButton {
 public:
  WdgRadioButton();

  GsRadioButtonAppearance& Appearance() { return appearance_; }
  GsRadioButtonOuterGlowTextEffect& TextEffect() { return textEffect_; }

  int CheckState() const { return checked_ ? 1 : 0; }
  virtual bool IsChecked() const { return checked_; }
  virtual void SetChecked(bool checked);
  int GroupIndex = 0;

 protected:
  TBitmap& LookBitmap(int look) override { return appearance_.GetBitmap(CheckState(), look); }
  TTextPainter& GetTextPainter(int look) override {
    return textEffect_.GetPainter(CheckState(), look);
  }
  void DoClick() override { SetChecked(true); }

 private:
  GsRadioButtonAppearance appearance_;
  GsRadioButtonOuterGlowTextEffect textEffect_;
  bool checked_ = false;
};

}  // namespace gs
