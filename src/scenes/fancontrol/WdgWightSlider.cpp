/*
 * Sets up the weight slider with its own skin and shows its value as a whole percentage of the
 * slider's range.
 */
#include "scenes/fancontrol/WdgWightSlider.h"

#include <string>

#include "gui/widgets/WdgLabel.h"
#include "core/support/TextConversion.h"

namespace {

TrackSliderSkin WeightSkin() {
  return TrackSliderSkin{
      {u"Scroll\\line_black_01.png", u"Scroll\\line_light_01.png", u"Scroll\\line_black_un.png",
       u"Scroll\\line_light_un.png"},
      {u"Scroll\\dot_n.png", u"Scroll\\dot_d.png", u"Scroll\\dot_o.png", u"Scroll\\dot_un.png"},
      114,
      118,
      2,
      0xCECECE};
}

}  // namespace

WdgWightSlider::WdgWightSlider() : WdgTrackSlider(WeightSkin()) { ShowValue(); }

void WdgWightSlider::ShowValue() {
  const int range = Max() - Min();
  // With Min 0, Max 100 and Position 37, this gives 37 and the caption "37%"; integer division
  // drops any fraction.
  const int percent = range > 0 ? Position() * 100 / range : 0;
  ValueLabel().SetCaption(core::Utf8ToUtf16(std::to_string(percent) + "%"));
}
