/*
 * Makes the duty slider from its skin and shows the position followed by a percent sign.
 */
#include "scenes/shared/WdgDutySlider.h"

#include <string>

#include "gui/widgets/WdgLabel.h"
#include "core/support/TextConversion.h"

namespace {

// In field order: travel 118, label from pixel 122, filled track ending exactly at the thumb, and
// 0x333333 as the disabled label colour.
TrackSliderSkin DutySkin() {
  return TrackSliderSkin{
      {u"slider\\line_black_timer01.png", u"slider\\line_light_timer01.png",
       u"slider\\line_black_un.png", u"slider\\line_light_un.png"},
      {u"slider\\dot_n.png", u"slider\\dot_d.png", u"slider\\dot_o.png", u"slider\\dot_un.png"},
      118,
      122,
      0,
      0x333333};
}

}  // namespace

WdgDutySlider::WdgDutySlider() : WdgTrackSlider(DutySkin()) {}

void WdgDutySlider::ShowValue() {
  // Position 40 shows "40%".
  ValueLabel().SetCaption(core::Utf8ToUtf16(std::to_string(Position()) + "%"));
}
