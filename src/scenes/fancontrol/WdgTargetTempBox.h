// A thermal weight box: a selectable box (radio group 2, so one box is selected at a time)
// showing the name of the linked temperature source and a weight slider. Enabling or disabling
// the box does the same to its name and slider.
#pragma once

#include "gui/widgets/WdgRadioButton.h"

namespace gs {
class WdgLabel;
}  // namespace gs
class WdgWightSlider;

class WdgTargetTempBox : public gs::WdgRadioButton {
 public:
  static constexpr int kRadioGroup = 2;

  WdgTargetTempBox();

  gs::WdgLabel& NameLabel() const { return *nameLabel; }
  WdgWightSlider& Slider() const { return *slider; }

  void SetEnabled(bool enabled) override;

  // Passed every change of the slider when set (the fan control scene hooks the slider itself).
  NotifyEvent OnChange;

 private:
  gs::WdgLabel* nameLabel;  // children: owned by the widget tree
  WdgWightSlider* slider;
};
