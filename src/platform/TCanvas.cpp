// The canvas's shapes: fills, pen lines, polygons and ellipses. Copies and blends live in
// CanvasCopy.cpp, text in CanvasText.cpp.
#include "platform/TCanvas.h"

#include <algorithm>
#include <vector>

#include "platform/ClippedSurface.h"
#include "platform/ShapeRasterizer.h"
#include "platform/TBitmap.h"

using platform::ClippedSurface;

namespace {

ClippedSurface SurfaceOf(TCanvas& canvas) {
  return ClippedSurface(canvas.Target(), canvas.ClipRect());
}

TRect Normalized(const TRect& r) {
  return TRect{std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
               std::max(r.Top, r.Bottom)};
}

// A solid pen as a square of its width around each pixel of the path (a 1-pixel pen is the
// pixel itself).
class PenStamp {
 public:
  PenStamp(ClippedSurface& surface, const TPen& pen)
      : surface_(surface), width_(std::max(1, pen.Width)), color_(pen.Color) {}

  int Width() const { return width_; }
  void operator()(int x, int y) const {
    const int left = x - width_ / 2, top = y - width_ / 2;
    for (int row = top; row < top + width_; ++row)
      surface_.FillSpan(row, left, left + width_, color_);
  }
  // The box a path may come from and still leave ink inside the surface.
  TRect Reach() const {
    const TRect& box = surface_.Box();
    return TRect{box.Left - width_, box.Top - width_, box.Right + width_, box.Bottom + width_};
  }

 private:
  ClippedSurface& surface_;
  int width_;
  TColor color_;
};

void StrokeSegment(const PenStamp& stamp, TPoint from, TPoint to) {
  platform::TraceLine(from, to, stamp.Reach(), [&](int x, int y) { stamp(x, y); });
  // Wide pens end in a cap that covers the end point; a thin pen leaves it out.
  if (stamp.Width() > 1) stamp(to.X, to.Y);
}

}  // namespace

void TCanvas::FillRect(const TRect& rect) {
  if (brush_.Style == bsClear) return;
  ClippedSurface surface = SurfaceOf(*this);
  surface.FillRect(platform::OffsetRect(rect, origin_), brush_.Color);
}

void TCanvas::Rectangle(const TRect& rect) {
  ClippedSurface surface = SurfaceOf(*this);
  const TRect r = platform::OffsetRect(Normalized(rect), origin_);
  if (pen_.Style == psClear) {
    // Without a pen the desktop call leaves out the right and bottom edge.
    if (brush_.Style == bsSolid)
      surface.FillRect(TRect{r.Left, r.Top, r.Right - 1, r.Bottom - 1}, brush_.Color);
    return;
  }
  const int w = std::max(1, pen_.Width);
  const TRect outer{r.Left - w / 2, r.Top - w / 2, r.Right + (w - 1) / 2, r.Bottom + (w - 1) / 2};
  const TRect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
  if (inner.IsEmpty()) {
    surface.FillRect(outer, pen_.Color);
    return;
  }
  if (brush_.Style == bsSolid) surface.FillRect(inner, brush_.Color);
  surface.FillRect(TRect{outer.Left, outer.Top, outer.Right, inner.Top}, pen_.Color);
  surface.FillRect(TRect{outer.Left, inner.Bottom, outer.Right, outer.Bottom}, pen_.Color);
  surface.FillRect(TRect{outer.Left, inner.Top, inner.Left, inner.Bottom}, pen_.Color);
  surface.FillRect(TRect{inner.Right, inner.Top, outer.Right, inner.Bottom}, pen_.Color);
}

void TCanvas::MoveTo(int x, int y) { penPosition_ = TPoint{x, y}; }

void TCanvas::LineTo(int x, int y) {
  const TPoint from = penPosition_;
  penPosition_ = TPoint{x, y};
  if (pen_.Style == psClear) return;
  ClippedSurface surface = SurfaceOf(*this);
  PenStamp stamp(surface, pen_);
  StrokeSegment(stamp, TPoint{from.X + origin_.X, from.Y + origin_.Y},
                TPoint{x + origin_.X, y + origin_.Y});
}

void TCanvas::Polyline(std::span<const TPoint> points) {
  if (pen_.Style == psClear || points.size() < 2) return;
  ClippedSurface surface = SurfaceOf(*this);
  PenStamp stamp(surface, pen_);
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    StrokeSegment(stamp, TPoint{points[i].X + origin_.X, points[i].Y + origin_.Y},
                  TPoint{points[i + 1].X + origin_.X, points[i + 1].Y + origin_.Y});
  }
}

void TCanvas::Polygon(std::span<const TPoint> points) {
  if (points.empty()) return;
  ClippedSurface surface = SurfaceOf(*this);
  std::vector<TPoint> device(points.begin(), points.end());
  for (TPoint& p : device) p = TPoint{p.X + origin_.X, p.Y + origin_.Y};

  if (brush_.Style == bsSolid) {
    platform::FillPolygonEvenOdd(device, surface.Box(), [&](int y, int x0, int x1) {
      surface.FillSpan(y, x0, x1, brush_.Color);
    });
  }
  if (pen_.Style == psClear) return;
  PenStamp stamp(surface, pen_);
  for (std::size_t i = 0; i < device.size(); ++i) {
    StrokeSegment(stamp, device[i], device[(i + 1) % device.size()]);
  }
}

void TCanvas::Ellipse(const TRect& rect) {
  ClippedSurface surface = SurfaceOf(*this);
  TRect outer = platform::OffsetRect(Normalized(rect), origin_);
  if (pen_.Style == psClear) {
    // As with Rectangle, no pen means one pixel less on the right and bottom.
    outer.Right -= 1;
    outer.Bottom -= 1;
  }
  const int w = pen_.Style == psClear ? 0 : std::max(1, pen_.Width);
  const TRect inner{outer.Left + w, outer.Top + w, outer.Right - w, outer.Bottom - w};
  const int top = std::max(outer.Top, surface.Box().Top);
  const int bottom = std::min(outer.Bottom, surface.Box().Bottom);
  for (int y = top; y < bottom; ++y) {
    const auto [outerFrom, outerTo] = platform::EllipseSpan(outer, y);
    if (outerFrom >= outerTo) continue;
    auto [innerFrom, innerTo] = platform::EllipseSpan(inner, y);
    if (innerFrom >= innerTo) innerFrom = innerTo = outerTo;  // the pen covers the whole row
    if (brush_.Style == bsSolid) surface.FillSpan(y, innerFrom, innerTo, brush_.Color);
    if (w > 0) {
      surface.FillSpan(y, outerFrom, innerFrom, pen_.Color);
      surface.FillSpan(y, innerTo, outerTo, pen_.Color);
    }
  }
}
