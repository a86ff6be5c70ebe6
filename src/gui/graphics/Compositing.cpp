/*
 * Composites pixels on TBitmap and TCanvas. ClipBlit trims a destination and source origin to what
 * both bitmaps cover, and both bitmap blends touch only that area. The canvas blends copy the
 * covered canvas area into a reused scratch bitmap, blend onto it at 0,0 and copy it back.
 */
#include "gui/graphics/Compositing.h"

#include <algorithm>
#include <cstring>

#include "gui/util/GsAssert.h"

namespace gs {

void Premultiply(TBitmap& bitmap) {
  if (bitmap.PixelFormat() != pf32bit) return;
  // Row by row through ScanLine, so only Width pixels of each row change.
  for (int row = 0; row < bitmap.Height(); ++row) {
    PremultiplyPixels(bitmap.ScanLine(row), static_cast<std::size_t>(bitmap.Width()));
  }
}

void PremultiplyPixels(std::uint8_t* pixels, std::size_t count) {
  for (std::uint8_t* pixel = pixels; pixel != pixels + 4 * count; pixel += 4) {
    const unsigned alpha = pixel[3];
    // Truncating: colour 200 with alpha 128 gives 25600 / 255 = 100; alpha 255 keeps the colour, 0
    // zeroes it.
    pixel[0] = static_cast<std::uint8_t>(pixel[0] * alpha / 255);
    pixel[1] = static_cast<std::uint8_t>(pixel[1] * alpha / 255);
    pixel[2] = static_cast<std::uint8_t>(pixel[2] * alpha / 255);
  }
}

bool IsEmptyBitmap(const TBitmap* bitmap) {
  return bitmap == nullptr || bitmap->Width() == 0 || bitmap->Height() == 0;
}

// Example: dest {-10, 0, 50, 20}, origin (0, 0), source 30 wide, target 100 wide: Left becomes 0
// and origin X 10, 20 source columns remain, result {0, 0, 20, 20} from (10, 0).
BlitArea ClipBlit(const TRect& dest, const TBitmap& target, const TBitmap& source,
                  TPoint sourceOrigin) {
  TRect r = dest;
  TPoint s = sourceOrigin;
  if (r.Left < 0) {
    s.X -= r.Left;
    r.Left = 0;
  }
  if (s.X < 0) {
    r.Left -= s.X;
    s.X = 0;
  }
  if (r.Top < 0) {
    s.Y -= r.Top;
    r.Top = 0;
  }
  if (s.Y < 0) {
    r.Top -= s.Y;
    s.Y = 0;
  }
  const int availableWidth = std::max(0, source.Width() - s.X);
  const int availableHeight = std::max(0, source.Height() - s.Y);
  // Cut to the target, then to what the source holds from the already shifted origin.
  r.Right = std::min(r.Right, target.Width());
  r.Bottom = std::min(r.Bottom, target.Height());
  if (r.Right - r.Left > availableWidth) r.Right = r.Left + availableWidth;
  if (r.Bottom - r.Top > availableHeight) r.Bottom = r.Top + availableHeight;
  return BlitArea{r, s};
}

void AlphaBlendOnto(TBitmap& target, const TRect& dest, const TBitmap& layer, TPoint sourceOrigin,
                    std::uint8_t alpha) {
  GS_ASSERT(layer.PixelFormat() == pf32bit);
  // Nothing is drawn when the two bitmaps share no area.
  const BlitArea area = ClipBlit(dest, target, layer, sourceOrigin);
  if (area.IsEmpty()) return;
  target.Canvas().AlphaBlend(area.dest, layer, area.sourceOrigin, TBlendFunction{alpha, true});
}

void BlendOnto24(TBitmap& target, const TRect& dest, const TBitmap& src, TPoint sourceOrigin,
                 std::uint8_t alpha) {
  GS_ASSERT(src.PixelFormat() == pf32bit);
  const BlitArea area = ClipBlit(dest, target, src, sourceOrigin);
  // Converted even when nothing is blended; the loop relies on 3 bytes per target pixel.
  if (target.PixelFormat() != pf24bit) target.SetPixelFormat(pf24bit);
  if (area.IsEmpty()) return;

  // Example: alpha 255, source alpha 128, source 200 over 100: a = 0.502, giving 150.2, stored as
  // 150.
  const double k = alpha / 255.0;
  const int width = area.dest.Width();
  for (int i = 0; i < area.dest.Height(); ++i) {
    const std::uint8_t* from = src.ScanLine(area.sourceOrigin.Y + i) + area.sourceOrigin.X * 4;
    std::uint8_t* to = target.ScanLine(area.dest.Top + i) + area.dest.Left * 3;
    for (int j = 0; j < width; ++j, from += 4, to += 3) {
      const double a = k * (from[3] / 255.0);
      const double inv = 1.0 - a;
      to[0] = static_cast<std::uint8_t>(a * from[0] + inv * to[0]);
      to[1] = static_cast<std::uint8_t>(a * from[1] + inv * to[1]);
      to[2] = static_cast<std::uint8_t>(a * from[2] + inv * to[2]);
    }
  }
}

void CopyFromCanvas(const TCanvas& canvas, TBitmap& into, const TRect& sourceRect) {
  // Negative sizes become 0, leaving an empty bitmap and no copy.
  into.SetSize(std::max(0, sourceRect.Width()), std::max(0, sourceRect.Height()));
  if (into.Empty()) return;
  into.Canvas().CopyRect(TRect{0, 0, into.Width(), into.Height()}, canvas, sourceRect);
}

void CopyToCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& from, TPoint sourceOrigin) {
  if (dest.IsEmpty()) return;
  canvas.CopyRect(dest, from.Canvas(),
                  Bounds(sourceOrigin.X, sourceOrigin.Y, dest.Width(), dest.Height()));
}

namespace {

// One scratch bitmap per pixel format for the canvas blends: they run on the main thread on
// every caption, so the area copy is kept instead of allocated per call.
TBitmap& CanvasBlendScratch(TPixelFormat format) {
  // Created on first use and resized by each CopyFromCanvas, so its pixels hold only within one
  // blend.
  static TBitmap scratch32(0, 0, pf32bit);
  static TBitmap scratch24(0, 0, pf24bit);
  return format == pf32bit ? scratch32 : scratch24;
}

}  // namespace

void BlendOntoCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& source, TPoint sourceOrigin,
                     std::uint8_t alpha) {
  if (dest.IsEmpty()) return;
  // A 32-bit canvas takes the system blend directly.
  if (canvas.Target().PixelFormat() == pf32bit) {
    // On a 32-bit canvas the round trip through a copy of the area blends the same pixels.
    GS_ASSERT(source.PixelFormat() == pf32bit);
    canvas.AlphaBlend(dest, source, sourceOrigin, TBlendFunction{alpha, true});
    return;
  }
  TBitmap& area = CanvasBlendScratch(pf32bit);
  CopyFromCanvas(canvas, area, dest);
  // The copy holds dest at 0,0; sourceOrigin is unchanged, so the same source pixels land.
  AlphaBlendOnto(area, TRect{0, 0, area.Width(), area.Height()}, source, sourceOrigin, alpha);
  CopyToCanvas(canvas, dest, area, TPoint{0, 0});
}

void BlendOntoCanvas24(TCanvas& canvas, const TRect& dest, const TBitmap& source,
                       TPoint sourceOrigin, std::uint8_t alpha) {
  if (dest.IsEmpty()) return;
  TBitmap& area = CanvasBlendScratch(pf24bit);
  CopyFromCanvas(canvas, area, dest);
  BlendOnto24(area, TRect{0, 0, area.Width(), area.Height()}, source, sourceOrigin, alpha);
  CopyToCanvas(canvas, dest, area, TPoint{0, 0});
}

void ClearBitmap(TBitmap& bitmap) {
  for (int row = 0; row < bitmap.Height(); ++row)
    std::memset(bitmap.ScanLine(row), 0, static_cast<std::size_t>(bitmap.Stride()));
}

void ClearArea(TBitmap& bitmap, const TRect& area) {
  const int left = std::max(area.Left, 0), right = std::min(area.Right, bitmap.Width());
  const int top = std::max(area.Top, 0), bottom = std::min(area.Bottom, bitmap.Height());
  // Only an empty column range returns early; an empty row range just runs the loop zero times.
  if (left >= right) return;
  const int bytes = bitmap.BytesPerPixel();
  for (int row = top; row < bottom; ++row)
    std::memset(bitmap.ScanLine(row) + left * bytes, 0,
                static_cast<std::size_t>(right - left) * bytes);
}

}  // namespace gs
