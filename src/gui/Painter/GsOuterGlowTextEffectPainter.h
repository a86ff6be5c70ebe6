// The painter front of a GsTextRadiationEffect: gives the target canvas the effect's font, then
// draws with the effect's glow painter. Through the bitmap slots a non-zero offset moves the
// whole drawing (text and glow) and cuts it to the rectangle it was given.
#pragma once

#include "gui/Painter/TextPainter.h"

namespace gs {

class GsTextRadiationEffect;

class GsOuterGlowTextEffectPainter : public TTextPainter {
 public:
  explicit GsOuterGlowTextEffectPainter(GsTextRadiationEffect& effect) : effect_(effect) {}

 protected:
  void Draw(TextSurface target, std::u16string_view text, const TRect& rect, unsigned format,
            TextMode mode) override;
  void Measure(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format) override;

 private:
  // The glow painter's drawing on the same target.
  void DrawWithGlow(TextSurface target, std::u16string_view text, const TRect& rect,
                    unsigned format, TextMode mode);

  GsTextRadiationEffect& effect_;
  TBitmap shifted_;  // copy of the target for offset drawing
};

}  // namespace gs
