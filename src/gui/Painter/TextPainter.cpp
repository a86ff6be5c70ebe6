/*
 * The public DrawText and CalcRect slots convert 8-bit text, drop empty input and pass a
 * TextSurface to the virtual Draw and Measure that subclasses override. The base Draw either lets
 * the canvas draw the text, or renders it with AlphaText into layer_: the colour is premultiplied
 * by a white-on-black coverage mask. That layer is reused while its RenderedText key matches, then
 * blended or copied onto the target.
 */
#include "gui/Painter/TextPainter.h"

#include <algorithm>

#include "gui/graphics/Compositing.h"
#include "gui/util/Strings.h"

namespace gs {

namespace {

// The result is inverted when the rectangles do not meet; callers test IsEmpty.
TRect Intersect(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}

TRect Offset(const TRect& r, TPoint by) {
  return TRect{r.Left + by.X, r.Top + by.Y, r.Right + by.X, r.Bottom + by.Y};
}

}  // namespace

// --- public slots

void TTextPainter::DrawText(TCanvas& canvas, std::string_view text, const TRect& rect,
                            unsigned format, TextMode mode) {
  // The converted string lives to the end of this statement, so the view stays valid for the whole
  // call.
  DrawText(canvas, std::u16string_view(ToWide(text)), rect, format, mode);
}

void TTextPainter::DrawText(TCanvas& canvas, std::u16string_view text, const TRect& rect,
                            unsigned format, TextMode mode) {
  if (text.empty() || rect.IsEmpty()) return;
  // Drawn through a bare canvas, so there is no bitmap for AlphaText to write into directly.
  Draw(TextSurface{canvas, nullptr}, text, rect, format, mode);
}

void TTextPainter::DrawText(TBitmap& bitmap, std::string_view text, const TRect& rect,
                            unsigned format, TextMode mode) {
  DrawText(bitmap, std::u16string_view(ToWide(text)), rect, format, mode);
}

void TTextPainter::DrawText(TBitmap& bitmap, std::u16string_view text, const TRect& rect,
                            unsigned format, TextMode mode) {
  if (text.empty() || rect.IsEmpty()) return;
  Draw(TextSurface{bitmap.Canvas(), &bitmap}, text, rect, format, mode);
}

void TTextPainter::CalcRect(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format) {
  CalcRect(canvas, std::u16string_view(ToWide(text)), rect, format);
}

void TTextPainter::CalcRect(TCanvas& canvas, std::u16string_view text, TRect& rect,
                            unsigned format) {
  Measure(canvas, text, rect, format);
}

// --- the base painter

void TTextPainter::Draw(TextSurface target, std::u16string_view text, const TRect& rect,
                        unsigned format, TextMode mode) {
  DrawPlainText(target, text, rect, format, mode);
}

void TTextPainter::DrawPlainText(TextSurface target, std::u16string_view text, const TRect& rect,
                                 unsigned format, TextMode mode) {
  if (text.empty() || rect.IsEmpty()) return;
  if (!mode.replace && !mode.alpha) {
    // A copy is needed because the canvas's DrawText takes the rectangle by reference, and Measure
    // uses the same call to write the extent back.
    TRect area = rect;
    target.canvas.DrawText(text, area, format);
    return;
  }
  if (mode.replace && target.bitmap != nullptr) {
    // In replace mode with a bitmap behind the canvas, the text is written straight into it, with
    // no layer or blend.
    AlphaText(*target.bitmap, text, rect, format);
    return;
  }
  RenderedText wanted =
      RenderedText::Of(text, rect.Width(), rect.Height(), format, target.canvas.Font());
  if (!(wanted == layerHolds_)) {
    // Cleared first so that a partly rewritten layer_ is never taken as valid.
    layerHolds_ = {};
    TBitmap& layer = PrepareLayer(layer_, rect.Width(), rect.Height(), target.canvas.Font());
    AlphaText(layer, text, TRect{0, 0, rect.Width(), rect.Height()}, format);
    layerHolds_ = std::move(wanted);
  }
  const TBitmap& layer = layer_;
  // In replace mode on a bare canvas the layer is copied over the rectangle; otherwise it is
  // blended as premultiplied.
  if (mode.replace)
    CopyToCanvas(target.canvas, rect, layer, TPoint{0, 0});
  else
    CompositeLayer(target, layer, rect, true);
}

void TTextPainter::Measure(TCanvas& canvas, std::u16string_view text, TRect& rect,
                           unsigned format) {
  // DT_CALCRECT makes the canvas write the text's extent into rect instead of drawing.
  canvas.DrawText(text, rect, format | DT_CALCRECT);
}

// --- helpers

TBitmap& TTextPainter::PrepareLayer(TBitmap& layer, int width, int height, const TFont& font) {
  if (layer.PixelFormat() != pf32bit) layer.SetPixelFormat(pf32bit);
  layer.SetSize(width, height);
  layer.Canvas().Font().Assign(font);
  return layer;
}

void TTextPainter::CompositeLayer(TextSurface target, const TBitmap& layer, const TRect& rect,
                                  bool alpha) {
  const TPoint origin{0, 0};
  if (target.bitmap != nullptr) {
    // A bitmap target goes through the bitmap blends, and a bare canvas through the canvas ones.
    if (alpha)
      AlphaBlendOnto(*target.bitmap, rect, layer, origin, 255);
    else
      BlendOnto24(*target.bitmap, rect, layer, origin, 255);
  } else {
    if (alpha)
      BlendOntoCanvas(target.canvas, rect, layer, origin, 255);
    else
      BlendOntoCanvas24(target.canvas, rect, layer, origin, 255);
  }
}

void TTextPainter::AlphaText(TBitmap& bitmap, std::u16string_view text, const TRect& rect,
                             unsigned format) {
  const int width = rect.Width(), height = rect.Height();
  if (width <= 0 || height <= 0) return;
  TCanvas& canvas = bitmap.Canvas();
  const TColor color = canvas.Font().Color();

  TBitmap& mask = PrepareLayer(mask_, width, height, canvas.Font());
  mask.Canvas().Font().SetColor(clWhite);
  mask.Canvas().Brush().Color = clBlack;
  mask.Canvas().Brush().Style = bsSolid;
  mask.Canvas().FillRect(TRect{0, 0, width, height});
  TRect maskArea{0, 0, width, height};
  mask.Canvas().DrawText(text, maskArea, format);

  // The rectangle in pixels, cut to the bitmap and the canvas clip.
  const TRect device = Offset(rect, canvas.ViewportOrigin());
  TRect visible = Intersect(device, TRect{0, 0, bitmap.Width(), bitmap.Height()});
  // The area is cut further only when the canvas reports a clip rectangle.
  if (auto clip = canvas.ClipRect()) visible = Intersect(visible, *clip);
  if (visible.IsEmpty()) return;

  const unsigned blue = GetBValue(color), green = GetGValue(color), red = GetRValue(color);
  const int bytes = bitmap.BytesPerPixel();
  for (int y = visible.Top; y < visible.Bottom; ++y) {
    // The mask starts at the rectangle's device top-left, so bitmap row y reads mask row y -
    // device.Top; with device.Top 25 and y 30 that is mask row 5.
    const std::uint8_t* coverage = mask.ScanLine(y - device.Top) + (visible.Left - device.Left) * 4;
    std::uint8_t* pixel = bitmap.ScanLine(y) + visible.Left * bytes;
    for (int x = visible.Left; x < visible.Right; ++x, coverage += 4, pixel += bytes) {
      const unsigned m = coverage[0];
      // Integer premultiply that truncates: a colour byte of 200 at coverage 128 gives 200 * 128 /
      // 255 = 100.
      pixel[0] = static_cast<std::uint8_t>(blue * m / 255);
      pixel[1] = static_cast<std::uint8_t>(green * m / 255);
      pixel[2] = static_cast<std::uint8_t>(red * m / 255);
      // A 24-bit bitmap has no alpha byte, so it receives only the premultiplied colour.
      if (bytes == 4) pixel[3] = static_cast<std::uint8_t>(m);
    }
  }
}

TTextPainter& DefaultTextPainter() {
  static TTextPainter shared;
  return shared;
}

}  // namespace gs
