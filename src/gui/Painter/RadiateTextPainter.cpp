/*
 * DrawHalo rasterizes the text white on black into haloLayer_. ComputeGlow turns the pixels'
 * luminance into glow values through the factory's kept filter, and RadiateLayer writes those
 * values as alpha over a fill in the wanted colour. The halo layer is rebuilt only when its
 * RenderedText key changes, and replace mode composes the virtual Draw in a second layer.
 */
#include "gui/Painter/RadiateTextPainter.h"

#include <algorithm>

#include "gui/graphics/Compositing.h"
#include "gui/util/GsAssert.h"

namespace gs {

const IntMatrix& TRadiateTextPainter::ComputeGlow(const TBitmap& layer, const TRect& rect) {
  const int rows = rect.Height(), cols = rect.Width();
  luminance_.Resize(rows, cols);
  const int bytes = layer.BytesPerPixel();
  for (int i = 0; i < rows; ++i) {
    const std::uint8_t* pixel = layer.ScanLine(rect.Top + i) + rect.Left * bytes;
    int* out = luminance_.Row(i);
    for (int j = 0; j < cols; ++j, pixel += bytes)
      out[j] = static_cast<int>(0.299 * pixel[2] + 0.587 * pixel[1] + 0.114 * pixel[0] + 0.5);
  }

  // The factory drops its kept filter only when these values differ from last time, so an
  // unchanged effect reuses it.
  factory_.SetSpread(Spread / 255.0f);
  factory_.SetStrength(Opacity / 255.0f);
  factory_.CreateFilter(Radius, Radius).ApplyToAll(luminance_, glow_);
  return glow_;
}

void TRadiateTextPainter::RadiateLayer(TBitmap& bitmap, const TRect& rect, bool premultiply,
                                       TColor color) {
  GS_ASSERT(bitmap.PixelFormat() == pf32bit);
  const IntMatrix& glow = ComputeGlow(bitmap, rect);
  const unsigned blue = GetBValue(color), green = GetGValue(color), red = GetRValue(color);
  for (int i = 0; i < glow.Rows(); ++i) {
    const int* g = glow.Row(i);
    std::uint8_t* pixel = bitmap.ScanLine(rect.Top + i) + rect.Left * 4;
    for (int j = 0; j < glow.Cols(); ++j, pixel += 4) {
      const unsigned a = static_cast<unsigned>(std::min(g[j], 255));
      if (premultiply) {
        // trunc(c * a / 255 + 0.5) in integers.
        pixel[0] = static_cast<std::uint8_t>((2 * blue * a + 255) / 510);
        pixel[1] = static_cast<std::uint8_t>((2 * green * a + 255) / 510);
        pixel[2] = static_cast<std::uint8_t>((2 * red * a + 255) / 510);
      } else {
        pixel[0] = static_cast<std::uint8_t>(blue);
        pixel[1] = static_cast<std::uint8_t>(green);
        pixel[2] = static_cast<std::uint8_t>(red);
      }
      pixel[3] = static_cast<std::uint8_t>(a);
    }
  }
}

void TRadiateTextPainter::DrawHalo(TextSurface target, std::u16string_view text, const TRect& rect,
                                   unsigned format, bool alpha, TColor color) {
  const int width = rect.Width(), height = rect.Height();
  if (text.empty() || width <= 0 || height <= 0) return;
  RenderedText wanted = RenderedText::Of(text, width, height, format, target.canvas.Font());
  wanted.fontColor = clWhite;  // the halo is rasterized in white whatever the font's colour
  wanted.radius = Radius;
  wanted.spread = Spread;
  wanted.opacity = Opacity;
  wanted.premultiplied = alpha;
  wanted.glowColor = color;
  // Changing only the font colour leaves the key equal, since the layer is drawn in white; a
  // change of colour reaches the key only through glowColor.
  if (!(wanted == haloHolds_)) {
    // The key is emptied before the layer is rewritten, so it never describes a half-built layer.
    haloHolds_ = {};
    TBitmap& layer = PrepareLayer(haloLayer_, width, height, target.canvas.Font());
    TCanvas& canvas = layer.Canvas();
    canvas.Font().SetColor(clWhite);
    canvas.Brush().Color = clBlack;
    canvas.Brush().Style = bsSolid;
    canvas.FillRect(TRect{0, 0, width, height});
    TRect textArea{Radius, Radius, width - Radius, height - Radius};
    // The inset leaves Radius pixels of room for the glow inside the layer; a layer narrower or
    // shorter than 2 Radius gets no text, and so a halo of zero alpha.
    if (!textArea.IsEmpty()) canvas.DrawText(text, textArea, format);
    RadiateLayer(layer, TRect{0, 0, width, height}, alpha, color);
    haloHolds_ = std::move(wanted);
  }
  CompositeLayer(target, haloLayer_, rect, alpha);
}

void TRadiateTextPainter::DrawReplaced(TextSurface target, std::u16string_view text,
                                       const TRect& rect, unsigned format) {
  // This layer is separate because the blended Draw below rebuilds haloLayer_ through DrawHalo.
  TBitmap& layer = PrepareLayer(composeLayer_, rect.Width(), rect.Height(), target.canvas.Font());
  ClearBitmap(layer);
  // Blended into a clear layer, halo and text are both premultiplied whatever the caller's alpha.
  Draw(TextSurface{layer.Canvas(), &layer}, text, TRect{0, 0, rect.Width(), rect.Height()}, format,
       kBlendedText);
  CopyToCanvas(target.canvas, rect, layer, TPoint{0, 0});
}

void TRadiateTextPainter::Draw(TextSurface target, std::u16string_view text, const TRect& rect,
                               unsigned format, TextMode mode) {
  if (text.empty() || rect.IsEmpty()) return;
  if (mode.replace)
    DrawReplaced(target, text, rect, format);
  else
    DrawHalo(target, text, rect, format, mode.alpha, target.canvas.Font().Color());
}

void TRadiateTextPainter::Measure(TCanvas& canvas, std::u16string_view text, TRect& rect,
                                  unsigned format) {
  TTextPainter::Measure(canvas, text, rect, format);
  if (rect.IsEmpty()) return;
  // E.g. a 60 x 16 measure with Radius 3 grows to 66 x 22.
  rect.Right += 2 * Radius;
  rect.Bottom += 2 * Radius;
}

}  // namespace gs
