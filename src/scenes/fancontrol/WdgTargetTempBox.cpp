/*
 * Builds the box from its looks, a name label and a weight slider, and keeps the enabled state of
 * all three in step.
 */
#include "scenes/fancontrol/WdgTargetTempBox.h"

#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/BoxLooks.h"
#include "scenes/fancontrol/WdgWightSlider.h"

WdgTargetTempBox::WdgTargetTempBox() {
  GroupIndex = kRadioGroup;
  LoadBoxLooks(*this, {u"fan_control\\name_box_n.png", u"", u"", u"fan_control\\name_box_un.png"},
               {u"fan_control\\name_box_o.png", u"", u"", u""});

  nameLabel = AddBoxLabel(this, Bounds(10, 5, 118, 19), 13, 0xCFCFCF);
  nameLabel->SetCaption(u"1234");

  slider = AddBoxSlider<WdgWightSlider>(*this);
}

void WdgTargetTempBox::SetEnabled(bool enabled) {
  // The box itself first, then its two children, so all three match.
  gs::WdgRadioButton::SetEnabled(enabled);
  nameLabel->SetEnabled(enabled);
  slider->SetEnabled(enabled);
}
