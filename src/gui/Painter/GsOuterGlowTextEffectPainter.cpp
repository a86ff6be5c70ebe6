/*
 * Draws and measures text through the effect's glow, in the effect's font. Draw without a bitmap,
 * or with a zero offset, draws straight onto the target. Otherwise it draws into a reused copy
 * moved by the offset and copies back only the given rectangle.
 */
#include "gui/Painter/GsOuterGlowTextEffectPainter.h"

#include "gui/Painter/GsTextRadiationEffect.h"
#include "gui/graphics/Compositing.h"

namespace gs {

void GsOuterGlowTextEffectPainter::DrawWithGlow(TextSurface target, std::u16string_view text,
                                                const TRect& rect, unsigned format, TextMode mode) {
  if (target.bitmap != nullptr)
    effect_.Glow().DrawText(*target.bitmap, text, rect, format, mode);
  else
    effect_.Glow().DrawText(target.canvas, text, rect, format, mode);
}

void GsOuterGlowTextEffectPainter::Draw(TextSurface target, std::u16string_view text,
                                        const TRect& rect, unsigned format, TextMode mode) {
  // Set on the target first: the copy below takes its font from this canvas.
  target.canvas.Font().Assign(effect_.Font());
  const TPoint offset{effect_.OffsetX(), effect_.OffsetY()};
  if (target.bitmap == nullptr || (offset.X == 0 && offset.Y == 0)) {
    DrawWithGlow(target, text, rect, format, mode);
    return;
  }
  // Draw moved into a copy, then take back only the given rectangle: the drawing moves by the
  // offset and is cut where the rectangle ends.
  TBitmap& copy = shifted_;
  copy.Assign(*target.bitmap);
  copy.Canvas().Font().Assign(target.canvas.Font());
  copy.Canvas().SetViewportOrigin(target.canvas.ViewportOrigin());
  // The clip is cleared so only the copy-back rectangle cuts the drawing.
  copy.Canvas().SetClipRect(std::nullopt);
  // E.g. rect (10,20,110,40) with offset (2,3) draws at (12,23,112,43); the two columns past 110
  // are not copied back.
  const TRect moved{rect.Left + offset.X, rect.Top + offset.Y, rect.Right + offset.X,
                    rect.Bottom + offset.Y};
  effect_.Glow().DrawText(copy, text, moved, format, mode);
  CopyToCanvas(target.canvas, rect, copy, TPoint{rect.Left, rect.Top});
}

void GsOuterGlowTextEffectPainter::Measure(TCanvas& canvas, std::u16string_view text, TRect& rect,
                                           unsigned format) {
  canvas.Font().Assign(effect_.Font());
  effect_.Glow().CalcRect(canvas, text, rect, format);
}

}  // namespace gs
