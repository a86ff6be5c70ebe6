/*
 * Turns lines, polygons and ellipse rows into pixel positions or half-open row spans and passes
 * them to caller-supplied sinks. TraceLine walks a line step by step with an integer error term.
 * FillPolygonEvenOdd intersects each row's pixel-centre line with every polygon edge. EllipseSpan
 * works out one row's columns from the ellipse equation. Each test of whether a pixel is inside
 * uses the pixel's centre.
 */
#include "platform/ShapeRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace platform {

void TraceLine(TPoint from, TPoint to, const TRect& box, const PixelSink& plot) {
  // When both ends lie beyond the same side of box, no pixel of the line can fall in it, so
  // nothing is plotted. Otherwise every pixel of the line goes to plot, including those outside
  // box.
  if ((from.X < box.Left && to.X < box.Left) || (from.X >= box.Right && to.X >= box.Right) ||
      (from.Y < box.Top && to.Y < box.Top) || (from.Y >= box.Bottom && to.Y >= box.Bottom)) {
    return;
  }
  const long long dx = std::llabs(static_cast<long long>(to.X) - from.X);
  const long long dy = -std::llabs(static_cast<long long>(to.Y) - from.Y);
  const int stepX = from.X < to.X ? 1 : -1;
  const int stepY = from.Y < to.Y ? 1 : -1;
  // error tracks dx + dy, with dy negative. Doubling it decides whether to step in x, in y, or
  // both. From (0,0) to (3,1) the points plotted are (0,0), (1,0), (2,1).
  long long error = dx + dy;
  int x = from.X, y = from.Y;
  while (x != to.X || y != to.Y) {
    plot(x, y);
    const long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += stepX;
    }
    if (twice <= dx) {
      error += dx;
      y += stepY;
    }
  }
}

void FillPolygonEvenOdd(std::span<const TPoint> points, const TRect& box, const SpanSink& span) {
  if (points.size() < 3) return;
  int top = points[0].Y, bottom = points[0].Y;
  for (const TPoint& p : points) {
    top = std::min(top, p.Y);
    bottom = std::max(bottom, p.Y);
  }
  // Only rows are limited to box; the columns of a span are not clipped to Left or Right.
  top = std::max(top, box.Top);
  bottom = std::min(bottom, box.Bottom);

  std::vector<double> crossings;
  for (int y = top; y < bottom; ++y) {
    const double centre = y + 0.5;
    crossings.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
      const TPoint& a = points[i];
      const TPoint& b = points[(i + 1) % points.size()];
      if (a.Y == b.Y) continue;
      const double lowY = std::min(a.Y, b.Y), highY = std::max(a.Y, b.Y);
      // Half-open in y, so a vertex shared by two edges is counted once.
      if (centre < lowY || centre >= highY) continue;
      crossings.push_back(a.X + (centre - a.Y) * (b.X - a.X) / static_cast<double>(b.Y - a.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // The span holds the pixels whose centre x + 0.5 lies from one crossing up to, but not
      // including, the next. Crossings 2.5 and 7.3 give ceil(2.0)=2 and ceil(6.8)=7, so the span
      // is [2, 7).
      const int x0 = static_cast<int>(std::ceil(crossings[i] - 0.5));
      const int x1 = static_cast<int>(std::ceil(crossings[i + 1] - 0.5));
      if (x0 < x1) span(y, x0, x1);
    }
  }
}

std::pair<int, int> EllipseSpan(const TRect& bounds, int y) {
  const double radiusX = bounds.Width() / 2.0, radiusY = bounds.Height() / 2.0;
  // Empty or inverted bounds give {0, 0}, which is an empty span.
  if (radiusX <= 0 || radiusY <= 0) return {0, 0};
  const double centreX = (bounds.Left + bounds.Right) / 2.0;
  const double centreY = (bounds.Top + bounds.Bottom) / 2.0;
  const double dy = (y + 0.5 - centreY) / radiusY;
  // At |dy| == 1 the row only touches the ellipse at one point, so it counts as missed.
  if (dy <= -1.0 || dy >= 1.0) return {0, 0};
  const double half = radiusX * std::sqrt(1.0 - dy * dy);
  // first is the lowest column whose centre lies strictly right of the left edge; end is one past
  // the last column whose centre lies strictly left of the right edge. For bounds 0..10 on the
  // middle row, half is 5, so first is floor(-0.5)+1 = 0 and end is ceil(9.5) = 10.
  const int first = static_cast<int>(std::floor(centreX - half - 0.5)) + 1;
  const int end = static_cast<int>(std::ceil(centreX + half - 0.5));
  return {first, end};
}

}  // namespace platform
