/*
 * Implements the shared cairo helpers: path builders, gradient fills, composite looks such as
 * panels and button faces built from them, text placement, and two writers that give each output
 * file a fresh Picture, let a callback draw on it and pass it to SkinOutput by name. Most helpers
 * wrap their work in cairo_save and cairo_restore, so source, line width and clip stay unchanged
 * for the caller. roundedRect and fillVertical leave their path in place for the caller to stroke,
 * fill or clear.
 */
#include "DrawingKit.h"

#include "SkinOutput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace skin {

// Maps each state to its file suffix. A value outside the four enumerators falls through to the
// normal suffix.
const char* suffix(State state) {
  switch (state) {
    case State::Normal:
      return "_n";
    case State::Over:
      return "_o";
    case State::Down:
      return "_d";
    case State::Unavailable:
      return "_un";
  }
  return "_n";
}

void setColour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, const Rect& r, double radius) {
  // The radius is clamped to half the shorter side so that opposite corner arcs never cross. For
  // example, a 20 x 10 rectangle asked for radius 8 uses 5, which gives semicircular ends.
  const double rad = std::min({radius, r.w / 2, r.h / 2});
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.right() - rad, r.y + rad, rad, -M_PI / 2, 0);
  cairo_arc(cr, r.right() - rad, r.bottom() - rad, rad, 0, M_PI / 2);
  cairo_arc(cr, r.x + rad, r.bottom() - rad, rad, M_PI / 2, M_PI);
  cairo_arc(cr, r.x + rad, r.y + rad, rad, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void fillVertical(cairo_t* cr, const Rect& r, const Colour& top, const Colour& bottom) {
  // The ramp runs along y only, from the top edge to the bottom edge. The fill keeps the path, so
  // callers either stroke it next or call cairo_new_path. The context still holds the pattern as
  // its source after it is released here.
  cairo_pattern_t* gradient = cairo_pattern_create_linear(0, r.y, 0, r.bottom());
  cairo_pattern_add_color_stop_rgba(gradient, 0, top.r, top.g, top.b, top.a);
  cairo_pattern_add_color_stop_rgba(gradient, 1, bottom.r, bottom.g, bottom.b, bottom.a);
  cairo_set_source(cr, gradient);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(gradient);
}

void panel(cairo_t* cr, const Rect& r, double radius, PanelDepth depth, double opacity) {
  using namespace palette;
  // Every alpha is scaled by opacity. A raised panel is brightest along its top inner line (0.22),
  // while a sunken one is brightest along its bottom line (0.12).
  cairo_save(cr);
  const bool raised = depth == PanelDepth::Raised;
  roundedRect(cr, r, radius);
  fillVertical(cr, r, (raised ? graphite700 : graphite950).withAlpha(opacity),
               (raised ? graphite850 : graphite800).withAlpha(opacity));
  cairo_new_path(cr);

  // Dark rim, then the light catching the top edge (inside the rim).
  roundedRect(cr, r.inset(0.5), radius - 0.5);
  setColour(cr, graphite950.withAlpha(0.9 * opacity));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  roundedRect(cr, r.inset(1.5), std::max(0.0, radius - 1.5));
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, r.y, 0, r.bottom());
  const double topLight = raised ? 0.22 : 0.04;
  const double bottomLight = raised ? 0.02 : 0.12;
  cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, topLight * opacity);
  cairo_pattern_add_color_stop_rgba(rim, 0.35, 1, 1, 1, 0.02 * opacity);
  cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, bottomLight * opacity);
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
  cairo_restore(cr);
}

void softShadow(cairo_t* cr, const Rect& r, double radius, double spread, double alpha) {
  cairo_save(cr);
  // Steps is the spread truncated to whole pixels, with a minimum of one. Each layer is a filled
  // rounded rectangle grown by i pixels, drawn from the outside in, so inner areas sum every
  // layer. With spread 2 and alpha 0.6, the 2 px ring gets 0 and the 1 px ring gets 0.6 x 0.25 / 2
  // x 3 = 0.225.
  const int steps = std::max(1, int(spread));
  for (int i = steps; i >= 1; --i) {
    const double t = double(i) / steps;  // 1 at the outside
    roundedRect(cr, r.inset(-i), radius + i);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha * (1 - t) * (1 - t) / steps * 3);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void glow(cairo_t* cr, double cx, double cy, double radius, const Colour& c) {
  cairo_save(cr);
  // The colour is full at the centre, drops to 45 % of its alpha at 35 % of the radius and reaches
  // none at the edge. The fill stops at that circle.
  cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(g, 0.35, c.r, c.g, c.b, c.a * 0.45);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

void fadingLine(cairo_t* cr, double x0, double x1, double y, const Colour& c, double width) {
  cairo_save(cr);
  // The gradient is horizontal and peaks midway between x0 and x1. The band covers y to y + width,
  // so y is its top edge.
  cairo_pattern_t* g = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0);
  cairo_pattern_add_color_stop_rgba(g, 0.5, c.r, c.g, c.b, c.a);
  cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
  cairo_set_source(cr, g);
  cairo_rectangle(cr, x0, y, x1 - x0, width);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  cairo_restore(cr);
}

static void selectFont(cairo_t* cr, const Font& font) {
  cairo_select_font_face(cr, font.family, CAIRO_FONT_SLANT_NORMAL,
                         font.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, font.size);
}

double textWidth(cairo_t* cr, std::string_view s, const Font& font) {
  cairo_save(cr);
  selectFont(cr, font);
  cairo_text_extents_t extents;
  const std::string str(s);
  cairo_text_extents(cr, str.c_str(), &extents);
  cairo_restore(cr);
  // This returns the pen advance, not the ink extent. Restoring the context keeps the measuring
  // font from reaching the caller.
  return extents.x_advance;
}

void text(cairo_t* cr, double x, double y, std::string_view s, const Font& font, const Colour& c,
          Align align) {
  const double w = textWidth(cr, s, font);
  double left = x;
  // The start point is shifted left by half or all of the width, then rounded. For example,
  // centred at x 50 with width 31 gives 34.5, which is drawn from 35.
  if (align == Align::Centre) left = x - w / 2;
  if (align == Align::Right) left = x - w;
  cairo_save(cr);
  selectFont(cr, font);
  setColour(cr, c);
  cairo_move_to(cr, std::round(left), y);
  const std::string str(s);
  cairo_show_text(cr, str.c_str());
  cairo_restore(cr);
}

void buttonFace(cairo_t* cr, const Rect& r, double rad, State state) {
  using namespace palette;
  cairo_save(cr);
  // Every state draws in a body inset 1 px. Over adds a cyan rim and a glow centred below the body
  // and clipped to it. For the 90 x 28 push button the body is 88 x 26, and the glow centre sits
  // at y 32.2 with radius 48.4. Unavailable is the raised panel at 0.55 opacity.
  const Rect body = r.inset(1);
  switch (state) {
    case State::Normal:
      panel(cr, body, rad);
      break;
    case State::Over:
      panel(cr, body, rad);
      roundedRect(cr, body.inset(0.5), rad);
      setColour(cr, hoverCyan.withAlpha(0.75));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_save(cr);
      roundedRect(cr, body, rad);
      cairo_clip(cr);
      glow(cr, body.centreX(), body.bottom() + body.h * 0.2, body.w * 0.55,
           hoverCyan.withAlpha(0.35));
      cairo_restore(cr);
      break;
    case State::Down:
      panel(cr, body, rad, PanelDepth::Sunken);
      roundedRect(cr, body.inset(0.5), rad);
      setColour(cr, pressedBlue.withAlpha(0.8));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      break;
    case State::Unavailable:
      panel(cr, body, rad, PanelDepth::Raised, 0.55);
      break;
  }
  cairo_restore(cr);
}

void writeStates(SkinOutput& out, std::string_view stem, int width, int height,
                 std::initializer_list<State> states, const StateDrawing& draw) {
  // Each listed state gets its own fresh picture, written in list order. For example, stem
  // button\button01 in the Over state becomes button\button01_o.png.
  for (State state : states) {
    Picture picture(width, height);
    draw(picture.cr(), bounds(picture), state);
    out.write(std::string(stem) + suffix(state) + ".png", picture);
  }
}

void writeDrawn(SkinOutput& out, std::string_view name, int width, int height,
                const std::function<void(cairo_t*, const Rect&)>& draw) {
  // No suffix or extension is added here, so callers pass the full file name.
  Picture picture(width, height);
  draw(picture.cr(), bounds(picture));
  out.write(name, picture);
}

}  // namespace skin
