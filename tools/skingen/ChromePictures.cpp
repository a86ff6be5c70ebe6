// The main window's chrome: background, shadow overlay and the window buttons.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

namespace skin {

namespace {

// The window is 870 x 530. It must hold the level buttons at y 466, the fan control buttons
// at y 490 (28 px high, so down to 518), the read-out panel from x 538 to 830, the minimise
// and close buttons at x 795 and 823 (24 px wide, up to 847) and the version label at
// (220, 12) 135 x 25. A 6 px transparent margin carries the soft outer edge.
constexpr int windowWidth = 870;
constexpr int windowHeight = 530;
constexpr double margin = 6;
const Rect body{margin, margin, windowWidth - 2 * margin, windowHeight - 2 * margin};
constexpr double titleBottom = 40;  // scene content starts at y 41
constexpr double footerTop = 458;   // level tabs and action buttons sit below

void drawBackground(SkinOutput& out) {
  using namespace palette;
  Picture p(windowWidth, windowHeight);
  cairo_t* cr = p.cr();

  softShadow(cr, body, radius::window, margin, 0.55);

  roundedRect(cr, body, radius::window);
  fillVertical(cr, body, graphite800, graphite900);
  cairo_save(cr);
  cairo_clip(cr);

  // Title band, a touch lighter, closed by a thin cyan line that fades at both ends.
  const Rect title{body.x, body.y, body.w, titleBottom - body.y};
  cairo_rectangle(cr, title.x, title.y, title.w, title.h);
  fillVertical(cr, title, graphite700, graphite800);
  cairo_new_path(cr);
  fadingLine(cr, body.x, body.right(), titleBottom, curveBlue.withAlpha(0.55));
  fadingLine(cr, body.x, body.right(), titleBottom + 1, graphite950.withAlpha(0.8));

  // A faint blue haze behind the board area and the read-out panel.
  glow(cr, 268, 250, 300, deepBlue.withAlpha(0.28));
  glow(cr, 684, 250, 220, deepBlue.withAlpha(0.18));

  // Fine horizontal brushing gives the graphite some grain.
  for (double y = titleBottom + 3; y < footerTop; y += 3) {
    cairo_rectangle(cr, body.x, y, body.w, 1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.012);
    cairo_fill(cr);
  }

  // Footer band for the level tabs and the action buttons.
  const Rect footer{body.x, footerTop, body.w, body.bottom() - footerTop};
  cairo_rectangle(cr, footer.x, footer.y, footer.w, footer.h);
  fillVertical(cr, footer, graphite900, graphite950);
  cairo_new_path(cr);
  fadingLine(cr, body.x, body.right(), footerTop, graphite950);
  fadingLine(cr, body.x, body.right(), footerTop + 1, white.withAlpha(0.08));
  cairo_restore(cr);

  // Brand mark left of the version label (which starts at x 220).
  icons::fan(cr, {22, 13, 20, 20}, hoverCyan);
  glow(cr, 32, 23, 16, hoverCyan.withAlpha(0.18));
  text(cr, 50, 30, "KELVANE", {17, true}, white.withAlpha(0.92));
  text(cr, 140, 30, "monitor", {12, false}, steel);
  // Divider between the brand and the version label.
  cairo_rectangle(cr, 211, 15, 1, 20);
  setColour(cr, white.withAlpha(0.08));
  cairo_fill(cr);

  // Rim: dark outline and a light top edge.
  roundedRect(cr, body.inset(0.5), radius::window - 0.5);
  setColour(cr, graphite950);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  out.write("big_bg001.png", p);
}

// Drawn over everything, mouse-transparent: light on the top rim and a faint darkening
// towards the lower edges, so scenes sit inside the window instead of on it.
void drawShadowOverlay(SkinOutput& out) {
  using namespace palette;
  Picture p(windowWidth, windowHeight);
  cairo_t* cr = p.cr();
  roundedRect(cr, body, radius::window);
  cairo_clip(cr);

  // Inner vignette: stacked rims, darkest at the edge.
  for (int i = 0; i < 14; ++i) {
    roundedRect(cr, body.inset(i + 0.5), radius::window - i * 0.5);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.16 * (1 - i / 14.0) * (1 - i / 14.0));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // Light from the top: a bright line on the top rim fading down the sides.
  roundedRect(cr, body.inset(1.5), radius::window - 1.5);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, body.y, 0, body.y + 120);
  cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.32);
  cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0);
  cairo_set_source(cr, rim);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
  fadingLine(cr, body.x + 60, body.right() - 60, body.y + 1, white.withAlpha(0.35));
  out.write("big_bg001_shadow.png", p);
}

// The close and minimise buttons, 24 x 24. Close also sits on every information panel.
void drawWindowButton(SkinOutput& out, const char* stem, bool isClose) {
  using namespace palette;
  writeStates(out, stem, 24, 24, {State::Normal, State::Over, State::Down},
              [&](cairo_t* cr, const Rect& r, State state) {
                const Rect face = r.inset(2);
                const Colour accent = isClose ? warningRed : hoverCyan;
                if (state == State::Over)
                  glow(cr, r.centreX(), r.centreY(), 12, accent.withAlpha(0.45));
                roundedRect(cr, face, radius::control);
                if (state == State::Down)
                  fillVertical(cr, face, graphite950, graphite800);
                else
                  fillVertical(cr, face, graphite600.withAlpha(0.9), graphite800.withAlpha(0.9));
                cairo_new_path(cr);
                roundedRect(cr, face.inset(0.5), radius::control - 0.5);
                setColour(cr, state == State::Normal ? graphite950 : accent.withAlpha(0.85));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                const Colour ink = state == State::Normal ? textGrey : white;
                const double shift = state == State::Down ? 1 : 0;
                const Rect glyph{8 + shift, 8 + shift, 8, 8};
                if (isClose)
                  icons::cross(cr, glyph, ink);
                else
                  icons::minus(cr, {glyph.x, glyph.y + 3, glyph.w, 2}, ink);
              });
}

}  // namespace

void drawChromePictures(SkinOutput& out) {
  drawBackground(out);
  drawShadowOverlay(out);
  drawWindowButton(out, "x\\close", true);
  drawWindowButton(out, "x\\small", false);
}

}  // namespace skin
