// Draws only the glow of a text: the text's luminance dilated with the glow kernel becomes the
// alpha of a fill in the target font's colour. Radius is also the margin kept around the text.
#pragma once

#include <cstdint>

#include "gui/Painter/IntMatrix.h"
#include "gui/Painter/OuterGlowFilterFactory.h"
#include "gui/Painter/TextPainter.h"

namespace gs {

class TRadiateTextPainter : public TTextPainter {
 public:
  std::uint8_t Opacity = 255;  // glow strength; the filter's strength is Opacity / 255
  int Radius = 0;              // glow radius in pixels
  std::uint8_t Spread = 0;     // solid part of the glow; the filter's spread is Spread / 255

  // The glow of `rect` of `layer` (white text on black): one value per pixel, 0 and up.
  const IntMatrix& ComputeGlow(const TBitmap& layer, const TRect& rect);
  // Fills `rect` of the pf32bit layer with `color` and gives it the glow as alpha (capped at
  // 255); with `premultiply` the colour is multiplied by it too.
  void RadiateLayer(TBitmap& bitmap, const TRect& rect, bool premultiply, TColor color);

  const OuterGlowFilterFactory& Factory() const { return factory_; }

 protected:
  void Draw(TextSurface target, std::u16string_view text, const TRect& rect, unsigned format,
            TextMode mode) override;
  void Measure(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format) override;

  // The glow of `text` in `color` into `rect`, the text inset by Radius.
  void DrawHalo(TextSurface target, std::u16string_view text, const TRect& rect, unsigned format,
                bool alpha, TColor color);
  // Replace mode: composes this painter's blended drawing in a layer and copies it opaquely.
  void DrawReplaced(TextSurface target, std::u16string_view text, const TRect& rect,
                    unsigned format);

 private:
  OuterGlowFilterFactory factory_;
  TBitmap haloLayer_;
  RenderedText haloHolds_;  // what haloLayer_ holds; an empty text when nothing valid
  TBitmap composeLayer_;
  IntMatrix luminance_;
  IntMatrix glow_;
};

}  // namespace gs
