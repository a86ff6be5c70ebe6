// The fixed-duty box of the third fan: a selectable box (radio group 3) with the caption
// "Fan Duty" and a duty slider. It is checked exactly while it is enabled.
#pragma once

#include "gui/widgets/WdgRadioButton.h"

namespace gs {
class WdgLabel;
}  // namespace gs
class WdgDutySlider;

class WdgTargetDutyBox : public gs::WdgRadioButton {
 public:
  static constexpr int kRadioGroup = 3;

  WdgTargetDutyBox();

  gs::WdgLabel& CaptionLabel() const { return *captionLabel; }
  WdgDutySlider& Slider() const { return *slider; }

  // Box and slider follow; enabled checks the box and lights the caption, disabled unchecks it
  // and dims the caption.
  void SetEnabled(bool enabled) override;

  // Passed every change of the slider when set.
  NotifyEvent OnChange;

 private:
  gs::WdgLabel* captionLabel;  // children: owned by the widget tree
  WdgDutySlider* slider;
};
