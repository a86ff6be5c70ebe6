// Text in the font colour over a glow in GlowColor, the glow moved by GlowOffset like a shadow.
#pragma once

#include "gui/Painter/RadiateTextPainter.h"

namespace gs {

class TOuterGlowTextPainter : public TRadiateTextPainter {
 public:
  TColor GlowColor = 12582911;  // red 255, green 255, blue 191
  TPoint GlowOffset{0, 0};

 protected:
  // The text sits inset by Radius and is cut by the offset on the right and bottom; the glow
  // rectangle is `rect` with its top-left moved by the offset.
  void Draw(TextSurface target, std::u16string_view text, const TRect& rect, unsigned format,
            TextMode mode) override;
  void Measure(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format) override;
};

}  // namespace gs
