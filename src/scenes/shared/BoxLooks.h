// Shared pieces of the selectable boxes that carry a slider (weight boxes, the duty box).
#pragma once

#include "gui/widgets/WdgRadioButton.h"
#include "gui/widgets/WidgetFactories.h"

namespace gs {
class WdgLabel;
}  // namespace gs

// Loads the looks of `box`: per check state the raised, pressed, hovered and disabled pictures
// as CreateButton takes them (empty names are skipped).
void LoadBoxLooks(gs::WdgRadioButton& box, const gs::ButtonPictures& unchecked,
                  const gs::ButtonPictures& checked);

// An Arial caption child of `parent` with a fixed size, vertically centred, ignoring the mouse.
gs::WdgLabel* AddBoxLabel(gs::GsWidget* parent, const TRect& bounds, int fontHeight, TColor colour);

// Puts a new `Slider` (0 to 100) into `box` at its place under the caption; a change of the
// slider is passed on as a change of the box (`box.OnChange`).
template <class Slider, class Box>
Slider* AddBoxSlider(Box& box) {
  auto* slider = new Slider();
  slider->SetParent(&box);
  slider->SetLeft(7);
  slider->SetTop(31);
  slider->SetMax(100);
  slider->OnChange = [&box](gs::GsWidget*) {
    if (box.OnChange) box.OnChange(&box);
  };
  return slider;
}
