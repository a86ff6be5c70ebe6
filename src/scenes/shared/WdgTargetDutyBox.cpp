/*
 * Builds the fixed-duty box: a radio button skinned with the box pictures, a caption label and a
 * duty slider. SetEnabled keeps the checked state, the slider and the caption colour in step with
 * the enabled state.
 */
#include "scenes/shared/WdgTargetDutyBox.h"

#include "gui/widgets/WdgLabel.h"
#include "scenes/shared/BoxLooks.h"
#include "scenes/shared/WdgDutySlider.h"

namespace {

constexpr TColor kCaptionLit = 0xCFCFCF;
constexpr TColor kCaptionDim = 0x333333;

}  // namespace

WdgTargetDutyBox::WdgTargetDutyBox() {
  // Group 3, as kRadioGroup declares for this box.
  GroupIndex = kRadioGroup;
  // Hovering changes nothing: each state shows its one picture.
  LoadBoxLooks(*this, {u"slider\\box_un.png", u"", u"slider\\box_un.png", u""},
               {u"slider\\box_n.png", u"", u"slider\\box_n.png", u""});

  // The caption is drawn lit from the start, matching an enabled box.
  captionLabel = AddBoxLabel(this, Bounds(10, 9, 118, 19), 11, kCaptionLit);
  captionLabel->SetCaption(u"Fan Duty");

  slider = AddBoxSlider<WdgDutySlider>(*this);
}

// The slider, the checked state and the caption colour all follow the single flag. Invalidate
// repaints the caption with its new colour.
void WdgTargetDutyBox::SetEnabled(bool enabled) {
  gs::WdgRadioButton::SetEnabled(enabled);
  slider->SetEnabled(enabled);
  SetChecked(enabled);
  captionLabel->TextEffect().Font().SetColor(enabled ? kCaptionLit : kCaptionDim);
  captionLabel->Invalidate();
}
