/*
 * Adds a glow, moved by GlowOffset, under the plain text, and widens the measured rectangle by
 * that offset.
 */
#include "gui/Painter/OuterGlowTextPainter.h"

namespace gs {

void TOuterGlowTextPainter::Draw(TextSurface target, std::u16string_view text, const TRect& rect,
                                 unsigned format, TextMode mode) {
  if (text.empty() || rect.IsEmpty()) return;
  if (mode.replace) {
    DrawReplaced(target, text, rect, format);
    return;
  }
  // With rect 0,0,100,40, Radius 3 and offset (2,2), the text goes to 3,3,95,35 and the glow to
  // 2,2,100,40.
  const TRect textRect{rect.Left + Radius, rect.Top + Radius, rect.Right - Radius - GlowOffset.X,
                       rect.Bottom - Radius - GlowOffset.Y};
  const TRect glowRect{rect.Left + GlowOffset.X, rect.Top + GlowOffset.Y, rect.Right, rect.Bottom};
  // The halo is drawn first so that the text lands over it.
  if (Radius > 0) DrawHalo(target, text, glowRect, format, mode.alpha, GlowColor);
  DrawPlainText(target, text, textRect, format, mode);
}

void TOuterGlowTextPainter::Measure(TCanvas& canvas, std::u16string_view text, TRect& rect,
                                    unsigned format) {
  TRadiateTextPainter::Measure(canvas, text, rect, format);
  if (rect.IsEmpty()) return;
  rect.Right += GlowOffset.X;
  rect.Bottom += GlowOffset.Y;
}

}  // namespace gs
