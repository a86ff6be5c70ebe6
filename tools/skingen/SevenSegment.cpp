/*
 * Turns a digit into a bit mask of seven segments and draws any mask into a box with cairo.
 * addSegments builds one path holding a bar for each set bit, and segmentPath adds each bar as a
 * closed hexagon. drawSegments fills the unlit bars faintly, then strokes and fills the lit ones.
 * It saves and restores the cairo state around this, so its colour and line settings stay local.
 */
#include "SevenSegment.h"

#include <array>

namespace skin {

unsigned segmentsOfDigit(int digit) {
  static constexpr std::array<unsigned, 10> table = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                     0x6D, 0x7D, 0x07, 0x7F, 0x6F};
  // A digit outside 0 to 9 gives 0: no bar is lit, and all seven are drawn faint. The check also
  // keeps the table index in range.
  return (digit >= 0 && digit <= 9) ? table[std::size_t(digit)] : 0;
}

namespace {

// One segment as a hexagon-ended bar from (x0, y0) to (x1, y1), horizontal or vertical.
void segmentPath(cairo_t* cr, double x0, double y0, double x1, double y1, double t) {
  // h is half the thickness, and both ends taper to points. With t = 2.2 and a bar from x 10 to
  // 20, the full width runs from 11.1 to 18.9.
  const double h = t / 2;
  // Only exact equality counts as horizontal. Every other bar is vertical and uses x0 only.
  if (y0 == y1) {  // horizontal
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + h, y0 - h);
    cairo_line_to(cr, x1 - h, y0 - h);
    cairo_line_to(cr, x1, y0);
    cairo_line_to(cr, x1 - h, y0 + h);
    cairo_line_to(cr, x0 + h, y0 + h);
  } else {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x0 + h, y0 + h);
    cairo_line_to(cr, x0 + h, y1 - h);
    cairo_line_to(cr, x0, y1);
    cairo_line_to(cr, x0 - h, y1 - h);
    cairo_line_to(cr, x0 - h, y0 + h);
  }
  cairo_close_path(cr);
}

void addSegments(cairo_t* cr, const Rect& b, unsigned segments, double t) {
  // The bar lines are inset by t/2, so a bar that spreads t/2 to each side of its line stays
  // inside the box.
  const double l = b.x + t / 2, r = b.right() - t / 2;
  const double top = b.y + t / 2, mid = b.centreY(), bottom = b.bottom() - t / 2;
  // Each bar is shortened by 0.6 at both ends, so the points of neighbouring bars don't touch.
  const double gap = 0.6;
  if (segments & 1) segmentPath(cr, l + gap, top, r - gap, top, t);
  if (segments & 2) segmentPath(cr, r, top + gap, r, mid - gap, t);
  if (segments & 4) segmentPath(cr, r, mid + gap, r, bottom - gap, t);
  if (segments & 8) segmentPath(cr, l + gap, bottom, r - gap, bottom, t);
  if (segments & 16) segmentPath(cr, l, mid + gap, l, bottom - gap, t);
  if (segments & 32) segmentPath(cr, l, top + gap, l, mid - gap, t);
  if (segments & 64) segmentPath(cr, l + gap, mid, r - gap, mid, t);
}

}  // namespace

void drawSegments(cairo_t* cr, const Rect& box, unsigned segments, const LedColours& colours) {
  const double thickness = 2.2;
  cairo_save(cr);
  // Unlit segments, barely there.
  addSegments(cr, box, 0x7F & ~segments, thickness);
  setColour(cr, colours.halo.withAlpha(0.09));
  cairo_fill(cr);
  // Halo: the lit segments stroked wide and soft.
  addSegments(cr, box, segments, thickness);
  setColour(cr, colours.halo.withAlpha(0.28));
  cairo_set_line_width(cr, 2.4);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // The stroke, 2.4 wide, reaches 1.2 past each edge. The fill that follows covers its inner half,
  // leaving only an outer rim as the halo.
  cairo_stroke_preserve(cr);
  setColour(cr, colours.core);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace skin
