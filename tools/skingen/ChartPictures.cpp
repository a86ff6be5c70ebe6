// The fan curve chart: its grid, the unit icons, the point markers and the two tips.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <string>

namespace skin {

namespace {

// Chart geometry: the axes meet at (46, 253); 100 degrees lie at x 266 and 100 percent at
// y 33, 22 px per ten units. The temperature labels hang below the axis down to y 278 and
// the degree icon sits at (286, 260), 18 px wide; the chart sits at (20, 105) and must end
// before the weight boxes at x 334 and the group buttons at y 395: 310 x 285.
constexpr double originX = 46, originY = 253;
constexpr double fullX = 266, fullY = 33;
constexpr double step = 22;

void drawGrid(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "coordinate\\coordinateBk.png", 310, 285, [](cairo_t* cr, const Rect& r) {
    panel(cr, r.inset(0.5), radius::panel, PanelDepth::Raised, 0.9);
    const Rect plot{originX, fullY, fullX - originX, originY - fullY};
    cairo_rectangle(cr, plot.x, plot.y, plot.w, plot.h);
    fillVertical(cr, plot, rgb(0x0A1826), rgb(0x070C12));
    cairo_new_path(cr);
    // Zones: a faint warm band where fans usually ramp up (60 to 100 degrees).
    cairo_rectangle(cr, originX + 6 * step, fullY, 4 * step, plot.h);
    setColour(cr, fullOrange.withAlpha(0.035));
    cairo_fill(cr);
    glow(cr, originX, originY, 200, curveBlue.withAlpha(0.12));
    // Grid every ten units, with finer dotted halves.
    for (int i = 1; i <= 10; ++i) {
      const double x = originX + i * step + 0.5, y = originY - i * step + 0.5;
      cairo_move_to(cr, x, fullY);
      cairo_line_to(cr, x, originY);
      cairo_move_to(cr, originX, y);
      cairo_line_to(cr, fullX, y);
    }
    setColour(cr, curveBlue.withAlpha(0.16));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double dots[] = {1, 3};
    cairo_set_dash(cr, dots, 2, 0);
    for (int i = 0; i < 10; ++i) {
      const double x = originX + (i + 0.5) * step + 0.5, y = originY - (i + 0.5) * step + 0.5;
      cairo_move_to(cr, x, fullY);
      cairo_line_to(cr, x, originY);
      cairo_move_to(cr, originX, y);
      cairo_line_to(cr, fullX, y);
    }
    setColour(cr, curveBlue.withAlpha(0.08));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    // Axes, brighter, with ticks under the labels.
    cairo_move_to(cr, originX + 0.5, fullY - 6);
    cairo_line_to(cr, originX + 0.5, originY + 0.5);
    cairo_line_to(cr, fullX + 8, originY + 0.5);
    setColour(cr, valueBlue.withAlpha(0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int i = 0; i <= 10; ++i) {
      cairo_move_to(cr, originX + i * step + 0.5, originY + 1);
      cairo_line_to(cr, originX + i * step + 0.5, originY + 4);
      cairo_move_to(cr, originX - 4, originY - i * step + 0.5);
      cairo_line_to(cr, originX - 1, originY - i * step + 0.5);
    }
    cairo_stroke(cr);
  });
}

void unitIcon(cairo_t* cr, const Rect& r, const char* label, double size, const Colour& c) {
  text(cr, r.centreX(), r.y + r.h * 0.5 + size * 0.36, label, {size, true}, c, Align::Centre);
}

// Unit icons: the chart's (18 x 14 and 16 x 14) and the running-point tip's smaller ones
// (12 x 10).
void drawUnitIcons(SkinOutput& out) {
  using namespace palette;
  const Colour axis = rgb(0xAFCFFE);
  writeDrawn(out, "coordinate\\c\\c001.png", 18, 14,
             [&](cairo_t* cr, const Rect& r) { unitIcon(cr, r, "\u00B0C", 10, axis); });
  writeDrawn(out, "coordinate\\percent\\percent_on.png", 16, 14,
             [&](cairo_t* cr, const Rect& r) { unitIcon(cr, r, "%", 10, axis); });
  writeDrawn(out, "coordinate\\c\\c002.png", 12, 10,
             [&](cairo_t* cr, const Rect& r) { unitIcon(cr, r, "\u00B0C", 7.5, tipBlue); });
  writeDrawn(out, "coordinate\\percent\\percent_on2.png", 12, 10,
             [&](cairo_t* cr, const Rect& r) { unitIcon(cr, r, "%", 8, tipBlue); });
}

// Point markers, 16 x 16, centred on the curve point.
void drawMarkers(SkinOutput& out) {
  using namespace palette;
  auto marker = [&](const char* name, const Colour& ring, const Colour& core, double glowAlpha) {
    writeDrawn(out, std::string("coordinate\\Point\\") + name, 16, 16,
               [&](cairo_t* cr, const Rect&) {
                 if (glowAlpha > 0) glow(cr, 8, 8, 8, ring.withAlpha(glowAlpha));
                 cairo_arc(cr, 8, 8, 4.5, 0, 2 * M_PI);
                 setColour(cr, core);
                 cairo_fill_preserve(cr);
                 setColour(cr, ring);
                 cairo_set_line_width(cr, 2);
                 cairo_stroke(cr);
               });
  };
  marker("piont_n.png", curveBlue, graphite950, 0.35);
  marker("piont_o.png", white, hoverCyan, 0.8);
  marker("piont_un.png", graphite500, graphite800, 0);
  // The running point: an orange dot with a halo, unlike the draggable markers.
  writeDrawn(out, "coordinate\\Point\\current_n.png", 16, 16, [&](cairo_t* cr, const Rect&) {
    glow(cr, 8, 8, 8, fullOrange.withAlpha(0.7));
    cairo_arc(cr, 8, 8, 3.5, 0, 2 * M_PI);
    setColour(cr, rgb(0xFFE2C8));
    cairo_fill(cr);
  });
}

// The tip frame is drawn once at 16 x 16 (6 px corners, 4 px middle) and cut into its nine
// pieces, so they always join.
constexpr int corner = 6;
constexpr int middle = 4;

void tipFrame(cairo_t* cr, const Rect& r) {
  using namespace palette;
  roundedRect(cr, r.inset(0.5), 5);
  setColour(cr, graphite900.withAlpha(0.92));
  cairo_fill_preserve(cr);
  setColour(cr, tipBlue.withAlpha(0.85));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void drawTips(SkinOutput& out) {
  using namespace palette;
  Picture whole(2 * corner + middle, 2 * corner + middle);
  tipFrame(whole.cr(), bounds(whole));
  cairo_surface_flush(whole.surface());
  struct Piece {
    const char* name;
    int column;  // 0 left corner, 1 middle, 2 right corner
    int row;
  };
  const int offsets[] = {0, corner, corner + middle};
  const int sizes[] = {corner, middle, corner};
  for (const Piece p :
       {Piece{"left_top.png", 0, 0}, Piece{"top_medium.png", 1, 0}, Piece{"right_top.png", 2, 0},
        Piece{"left_medium.png", 0, 1}, Piece{"medium_medium.png", 1, 1},
        Piece{"right_medium.png", 2, 1}, Piece{"left_down.png", 0, 2},
        Piece{"down_medium.png", 1, 2}, Piece{"right_down.png", 2, 2}}) {
    writeDrawn(out, std::string("coordinate\\tip\\") + p.name, sizes[p.column], sizes[p.row],
               [&](cairo_t* cr, const Rect&) {
                 cairo_set_source_surface(cr, whole.surface(), -offsets[p.column], -offsets[p.row]);
                 cairo_paint(cr);
               });
  }
  // The pointer below the frame, 10 x 8; it overlaps the frame's bottom edge by one pixel.
  writeDrawn(out, "coordinate\\tip\\p_01.png", 10, 8, [](cairo_t* cr, const Rect&) {
    cairo_move_to(cr, 0.5, 0);
    cairo_line_to(cr, 5, 7.5);
    cairo_line_to(cr, 9.5, 0);
    setColour(cr, graphite900.withAlpha(0.92));
    cairo_fill(cr);
    cairo_move_to(cr, 0.5, 1);
    cairo_line_to(cr, 5, 7.5);
    cairo_line_to(cr, 9.5, 1);
    setColour(cr, tipBlue.withAlpha(0.85));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  // The tip of the point under the pointer: two value rows (6..18 and 18..36) left of the
  // unit icons at x 39, so 70 x 42.
  writeDrawn(out, "coordinate\\tip\\tip01.png", 70, 42, [](cairo_t* cr, const Rect& r) {
    softShadow(cr, r.inset(3), 5, 3, 0.5);
    roundedRect(cr, r.inset(3.5), 5);
    fillVertical(cr, r.inset(3.5), graphite700.withAlpha(0.95), graphite900.withAlpha(0.95));
    cairo_new_path(cr);
    roundedRect(cr, r.inset(3.5), 5);
    setColour(cr, valueBlue.withAlpha(0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    fadingLine(cr, 8, r.w - 8, 20, white.withAlpha(0.12));
  });
}

}  // namespace

void drawChartPictures(SkinOutput& out) {
  drawGrid(out);
  drawUnitIcons(out);
  drawMarkers(out);
  drawTips(out);
}

}  // namespace skin
