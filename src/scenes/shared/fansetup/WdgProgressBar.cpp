/*
 * Draws the run's progress as the track picture with the fill picture over it, clipped to the lit
 * share of the width. The bar's size is taken from the track picture, and the percent is capped at
 * 100.
 */
#include "scenes/shared/fansetup/WdgProgressBar.h"

#include <algorithm>

#include "gui/graphics/CanvasStateSaver.h"
#include "platform/ClippedSurface.h"
#include "scenes/shared/fansetup/FanSetupPictures.h"

WdgProgressBar::WdgProgressBar(const FanSetupPictures& pictures) : pictures_(pictures) {
  SetBounds(0, 0, pictures.progressTrack.Width(), pictures.progressTrack.Height());
}

void WdgProgressBar::SetPercent(unsigned percent) {
  percent = std::min(percent, 100u);
  if (percent == percent_) return;
  percent_ = percent;
  Invalidate();
}

void WdgProgressBar::Paint(TBitmap& target, const TRect& area) {
  DrawGraphic(target, area, pictures_.progressTrack);
  // For example, a 200-pixel bar at 37% lights int(200 * 37 / 100) = 74 pixels.
  const int lit = static_cast<int>(Width() * static_cast<int>(percent_) / 100);
  if (lit <= 0) return;
  // The lit part is the fill picture cut at the percent.
  TCanvas& canvas = target.Canvas();
  const gs::CanvasStateSaver saver(canvas);
  const TPoint origin = canvas.ViewportOrigin();
  // The lit strip starts at the viewport origin, which is the bar's own top-left in canvas terms.
  // It is intersected with any existing clip, so the fill never paints outside the area being
  // redrawn.
  TRect litArea = Bounds(origin.X, origin.Y, lit, Height());
  if (const std::optional<TRect> clip = canvas.ClipRect())
    litArea = platform::IntersectRect(litArea, *clip);
  canvas.SetClipRect(litArea);
  DrawGraphic(target, area, pictures_.progressFill);
}
