// Pixel operations with which the toolkit composites its 32-bit skin bitmaps: premultiplication,
// rectangle clipping, the system alpha blend of premultiplied pixels, a software blend of
// straight-alpha pixels onto 24-bit targets, and opaque copies between canvases and bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

namespace gs {

// Multiplies blue, green and red of every pixel by alpha / 255 (truncating); alpha is kept.
// Only pf32bit bitmaps are touched.
void Premultiply(TBitmap& bitmap);
// The same for `count` pixels of 4 bytes (blue, green, red, alpha) at `pixels`.
void PremultiplyPixels(std::uint8_t* pixels, std::size_t count);

// True for a null bitmap or one without pixels.
bool IsEmptyBitmap(const TBitmap* bitmap);

// A destination rectangle and the source point that lands on its top-left corner.
struct BlitArea {
  TRect dest;
  TPoint sourceOrigin;
  bool IsEmpty() const { return dest.IsEmpty(); }
  friend bool operator==(const BlitArea&, const BlitArea&) = default;
};

// Cuts `dest` to the target and to what the source has from `sourceOrigin` on. A negative
// Left/Top moves the source origin instead, and a negative origin moves the destination.
// The result may be empty.
BlitArea ClipBlit(const TRect& dest, const TBitmap& target, const TBitmap& source,
                  TPoint sourceOrigin);

// The system alpha blend of a premultiplied pf32bit source (no stretching), constant alpha on
// top. Honours the target canvas's viewport origin and clip rectangle.
void AlphaBlendOnto(TBitmap& target, const TRect& dest, const TBitmap& layer, TPoint sourceOrigin,
                    std::uint8_t alpha);

// Software blend of a straight-alpha pf32bit source onto the target, which becomes pf24bit:
// c = trunc(a * src + (1 - a) * dst) with a = alpha/255 * srcA/255. Works on the pixels
// directly (no viewport origin, no clip).
void BlendOnto24(TBitmap& target, const TRect& dest, const TBitmap& src, TPoint sourceOrigin,
                 std::uint8_t alpha);

// Resizes `into` to the rectangle's size and copies that area of the canvas into it (opaque).
void CopyFromCanvas(const TCanvas& canvas, TBitmap& into, const TRect& sourceRect);

// Copies the dest-sized area of `from` at `sourceOrigin` onto the canvas, every byte replaced.
void CopyToCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& from, TPoint sourceOrigin);

// Blends onto a canvas through a 32-bit copy of the covered area (AlphaBlendOnto), for canvases
// whose own pixels may not be 32-bit.
void BlendOntoCanvas(TCanvas& canvas, const TRect& dest, const TBitmap& source, TPoint sourceOrigin,
                     std::uint8_t alpha);
// The same through a 24-bit copy and BlendOnto24 (the source counts as straight alpha).
void BlendOntoCanvas24(TCanvas& canvas, const TRect& dest, const TBitmap& source,
                       TPoint sourceOrigin, std::uint8_t alpha);

// Zeroes every byte (transparent black) without reallocating.
void ClearBitmap(TBitmap& bitmap);
// Sets the pixels of `area` (cut to the bitmap) to 0.
void ClearArea(TBitmap& bitmap, const TRect& area);

}  // namespace gs
