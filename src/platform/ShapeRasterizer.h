// Geometry of the canvas shapes, turned into pixels or horizontal spans. Nothing here touches a
// bitmap; the canvas decides what colour the pixels get.
#pragma once

#include <functional>
#include <span>
#include <utility>

#include "platform/Types.h"

namespace platform {

using PixelSink = std::function<void(int x, int y)>;
using SpanSink = std::function<void(int y, int x0, int x1)>;  // pixels [x0, x1) of row y

// The pixels of the line from `from` to `to` (Bresenham), without the end point. Only the part
// that can touch `box` is walked, so a far-away line costs nothing.
void TraceLine(TPoint from, TPoint to, const TRect& box, const PixelSink& plot);

// Even-odd fill of the closed polygon: a pixel is inside when its centre is. Rows outside
// [box.Top, box.Bottom) are skipped.
void FillPolygonEvenOdd(std::span<const TPoint> points, const TRect& box, const SpanSink& span);

// Columns [first, second) of row y covered by the ellipse inscribed in `bounds` (a pixel counts
// when its centre is inside); first >= second when the row misses it.
std::pair<int, int> EllipseSpan(const TRect& bounds, int y);

}  // namespace platform
