/*
 * Sets up the tab's view onto its middle third and alpha-blends the picture there, doing nothing
 * while the picture is empty.
 */
#include "scenes/sensor/WdgTab.h"

#include "gui/graphics/Compositing.h"

WdgTab::WdgTab() {
  Options << gs::woLayer;
  SetBounds(Left(), Top(), kWidth, kHeight);
  ContentWidth = 3 * kWidth;
  SetScrollOffset(kWidth, 0);
}

void WdgTab::Paint(TBitmap& target, const TRect&) {
  if (gs::IsEmptyBitmap(&picture)) return;
  gs::AlphaBlendOnto(target, TRect{kWidth, 0, 2 * kWidth, kHeight}, picture, TPoint{0, 0}, 255);
}
