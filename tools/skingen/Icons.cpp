/*
 * Draws small vector icons with cairo into a caller's box, most of them scaled by s, the shorter
 * side of the box, so they stay square and centred in it. Each icon brackets its work in
 * cairo_save and cairo_restore, so colour, line width, caps, transforms and fill rule never leak
 * to the caller. Stroked shapes go through strokeWith, which sets round caps and joins and then
 * strokes, so the path is used up and the next shape starts empty.
 */
#include "Icons.h"

#include <algorithm>
#include <cmath>

namespace skin::icons {

namespace {
// Runs inside the caller's save block, so the width, caps and joins set here are undone by the
// caller's restore.
void strokeWith(cairo_t* cr, const Colour& c, double width) {
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
}
}  // namespace

void cross(cairo_t* cr, const Rect& b, const Colour& c, double lineWidth) {
  cairo_save(cr);
  cairo_move_to(cr, b.x, b.y);
  cairo_line_to(cr, b.right(), b.bottom());
  cairo_move_to(cr, b.right(), b.y);
  cairo_line_to(cr, b.x, b.bottom());
  strokeWith(cr, c, lineWidth);
  cairo_restore(cr);
}

void minus(cairo_t* cr, const Rect& b, const Colour& c, double lineWidth) {
  cairo_save(cr);
  cairo_move_to(cr, b.x, b.centreY());
  cairo_line_to(cr, b.right(), b.centreY());
  strokeWith(cr, c, lineWidth);
  cairo_restore(cr);
}

void thermometer(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  const double cx = b.centreX();
  const double bulbR = s * 0.2;
  const double stemW = s * 0.2;
  const double bulbY = b.bottom() - bulbR - s * 0.04;
  // Outline: a stem with a rounded top over a round bulb.
  cairo_new_sub_path(cr);
  // Top cap of the stem: from angle pi to 0 cairo sweeps through 3pi/2, the upper half in y-down
  // space. For the hint's box {0, 2, 20, 24}: s = 20, stem width and bulb radius are both 4, and
  // the bulb centre is at 26 - 4 - 0.8 = 21.2.
  cairo_arc(cr, cx, b.y + stemW / 2 + s * 0.04, stemW / 2, M_PI, 0);
  // Angle at which the bulb meets the stem's sides. With stemW / 2 = 0.5 * bulbR it is asin(0.5) =
  // pi/6, so the arc starts at x = cx + bulbR * sin(pi/6) = cx + stemW / 2, keeping the stem walls
  // vertical. It needs stemW / 2 <= bulbR, or asin has no real result.
  const double join = std::asin((stemW / 2) / bulbR);
  cairo_arc(cr, cx, bulbY, bulbR, -M_PI / 2 + join, 3 * M_PI / 2 - join);
  // The closing segment is the stem's left wall, back up to the start of the cap.
  cairo_close_path(cr);
  // For s = 20 the outline is 1.4 px wide; boxes smaller than about 14 px fall back to 1 px.
  strokeWith(cr, c, std::max(1.0, s * 0.07));
  // Mercury.
  cairo_arc(cr, cx, bulbY, bulbR * 0.55, 0, 2 * M_PI);
  setColour(cr, c);
  cairo_fill(cr);
  // The mercury column runs from 0.32 s below the top down to the bulb centre, 0.36 of the stem's
  // width.
  cairo_rectangle(cr, cx - stemW * 0.18, b.y + s * 0.32, stemW * 0.36, bulbY - b.y - s * 0.32);
  cairo_fill(cr);
  cairo_restore(cr);
}

void fan(cairo_t* cr, const Rect& b, const Colour& c, double turn) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  const double cx = b.centreX(), cy = b.centreY();
  cairo_arc(cr, cx, cy, s * 0.47, 0, 2 * M_PI);
  strokeWith(cr, c, std::max(1.0, s * 0.06));
  // The stroke above used up the ring's path, but the source colour stays set for the blade and
  // hub fills.
  setColour(cr, c);
  // Five swept blades around a hub.
  for (int i = 0; i < 5; ++i) {
    // turn, in radians, rotates all five blades together; each blade is 72 degrees from the last.
    const double a = turn + i * 2 * M_PI / 5;
    // Each blade gets its own save and restore, so translation and rotation do not build up over
    // the loop.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, a);
    cairo_move_to(cr, 0, -s * 0.1);
    cairo_curve_to(cr, s * 0.12, -s * 0.22, s * 0.3, -s * 0.3, s * 0.38, -s * 0.15);
    cairo_curve_to(cr, s * 0.3, -s * 0.08, s * 0.16, -s * 0.02, s * 0.08, 0);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  cairo_arc(cr, cx, cy, s * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

void bolt(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  const double x = b.centreX() - s / 2, y = b.centreY() - s / 2;
  cairo_move_to(cr, x + s * 0.58, y);
  cairo_line_to(cr, x + s * 0.2, y + s * 0.56);
  cairo_line_to(cr, x + s * 0.48, y + s * 0.56);
  cairo_line_to(cr, x + s * 0.38, y + s);
  cairo_line_to(cr, x + s * 0.8, y + s * 0.4);
  cairo_line_to(cr, x + s * 0.52, y + s * 0.4);
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

void gear(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  const double cx = b.centreX(), cy = b.centreY();
  const int teeth = 8;
  const double outer = s * 0.5, inner = s * 0.36;
  cairo_new_sub_path(cr);
  // Sixteen arcs alternate outer and inner radius; each covers 55% of its pi/8 slot, and cairo
  // joins consecutive arcs with straight tooth flanks. The even indices give the eight teeth.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * M_PI / teeth - M_PI / (teeth * 2) * 0.55;
    const double a1 = i * M_PI / teeth + M_PI / (teeth * 2) * 0.55;
    const double r = (i % 2 == 0) ? outer : inner;
    cairo_arc(cr, cx, cy, r, a0, a1);
  }
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  // The hole is drawn in the opposite direction, and together with the even-odd rule below it
  // stays unfilled.
  cairo_arc_negative(cr, cx, cy, s * 0.16, 2 * M_PI, 0);
  cairo_close_path(cr);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  setColour(cr, c);
  cairo_fill(cr);
  cairo_restore(cr);
}

void tick(cairo_t* cr, const Rect& b, const Colour& c, double lineWidth) {
  cairo_save(cr);
  // The tick dips from 55% of the height to the bottom at 38% of the width, then rises to the
  // top-right corner.
  cairo_move_to(cr, b.x, b.y + b.h * 0.55);
  cairo_line_to(cr, b.x + b.w * 0.38, b.bottom());
  cairo_line_to(cr, b.right(), b.y);
  strokeWith(cr, c, lineWidth);
  cairo_restore(cr);
}

void chainLink(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  const double cx = b.centreX(), cy = b.centreY();
  cairo_translate(cr, cx, cy);
  // Tilts the link by 45 degrees. The two rounded rectangles span -0.5 s to 0.08 s and -0.08 s to
  // 0.5 s, so they overlap by 0.16 s, and one stroke draws both.
  cairo_rotate(cr, -M_PI / 4);
  const Rect left{-s * 0.5, -s * 0.18, s * 0.58, s * 0.36};
  const Rect right{-s * 0.08, -s * 0.18, s * 0.58, s * 0.36};
  roundedRect(cr, left, s * 0.18);
  roundedRect(cr, right, s * 0.18);
  strokeWith(cr, c, std::max(1.2, s * 0.1));
  cairo_restore(cr);
}

void chevronDown(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  cairo_move_to(cr, b.x, b.y + b.h * 0.3);
  cairo_line_to(cr, b.centreX(), b.y + b.h * 0.75);
  cairo_line_to(cr, b.right(), b.y + b.h * 0.3);
  strokeWith(cr, c, 1.8);
  cairo_restore(cr);
}

void bell(cairo_t* cr, const Rect& b, const Colour& c) {
  cairo_save(cr);
  const double s = std::min(b.w, b.h);
  // top is 0.45 s above the centre, so the clapper's lower edge lands at 0.82 s + 0.1 s = 0.47 s
  // below the centre, inside the box.
  const double cx = b.centreX(), top = b.centreY() - s * 0.45;
  cairo_move_to(cr, cx - s * 0.42, top + s * 0.72);
  cairo_curve_to(cr, cx - s * 0.3, top + s * 0.6, cx - s * 0.34, top + s * 0.12, cx, top + s * 0.1);
  cairo_curve_to(cr, cx + s * 0.34, top + s * 0.12, cx + s * 0.3, top + s * 0.6, cx + s * 0.42,
                 top + s * 0.72);
  cairo_close_path(cr);
  setColour(cr, c);
  cairo_fill(cr);
  cairo_arc(cr, cx, top + s * 0.82, s * 0.1, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace skin::icons
