#include "scenes/shared/fansetup/WdgBackdrop.h"

#include "gui/widgets/WdgImage.h"

WdgBackdrop::WdgBackdrop(gs::WdgImage& background) : background_(background) {}

void WdgBackdrop::Paint(TBitmap& target, const TRect& area) {
  // The whole picture, shifted so the part under this widget lands here; the clip keeps the
  // rest out.
  DrawGraphic(target, Bounds(area.Left - Left(), area.Top - Top(), 0, 0), background_.Picture());
}
