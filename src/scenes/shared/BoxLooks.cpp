/*
 * Sets up the two check-state looks of a slider box and builds a fixed-size, centred caption label
 * on a given parent. Both helpers act on widgets the caller already holds.
 */
#include "scenes/shared/BoxLooks.h"

#include "gui/widgets/WdgLabel.h"

void LoadBoxLooks(gs::WdgRadioButton& box, const gs::ButtonPictures& unchecked,
                  const gs::ButtonPictures& checked) {
  // The checked and unchecked appearances are filled separately, each from its own picture set.
  box.Appearance().Unchecked().Assign(*gs::CreateButtonAppearance(unchecked));
  box.Appearance().Checked().Assign(*gs::CreateButtonAppearance(checked));
}

gs::WdgLabel* AddBoxLabel(gs::GsWidget* parent, const TRect& bounds, int fontHeight,
                          TColor colour) {
  auto* label = new gs::WdgLabel();
  label->SetParent(parent);
  // Auto-size is turned off first, so the bounds set next stay as given.
  label->SetAutoSize(false);
  label->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
  label->SetLayout(tlCenter);
  label->IgnoreMouse = true;
  TFont& font = label->TextEffect().Font();
  font.SetName("Arial");
  font.SetHeight(-fontHeight);
  font.SetColor(colour);
  return label;
}
