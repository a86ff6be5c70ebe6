/*
 * Makes the overtime slider from its skin; its label changes only through SetText.
 */
#include "scenes/shared/WdgOtcsSlider.h"

#include "gui/widgets/WdgLabel.h"

namespace {

// Travel 159, label from pixel 163, filled track ending at the thumb, and 0xCECECE as the disabled
// label colour.
TrackSliderSkin OvertimeSkin() {
  return TrackSliderSkin{
      {u"Scroll\\line_black_timer01.png", u"Scroll\\line_light_timer01.png",
       u"Scroll\\line_black_timer_un.png", u"Scroll\\line_light_timer_un.png"},
      {u"Scroll\\dot_n.png", u"Scroll\\dot_d.png", u"Scroll\\dot_o.png", u"Scroll\\dot_un.png"},
      159,
      163,
      0,
      0xCECECE};
}

}  // namespace

WdgOtcsSlider::WdgOtcsSlider() : WdgTrackSlider(OvertimeSkin()) {}

// The caption is set directly. ShowValue is not overridden, so moving the slider leaves the label
// text as it is.
void WdgOtcsSlider::SetText(const UnicodeString& text) { ValueLabel().SetCaption(text); }
