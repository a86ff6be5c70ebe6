// Thermal weights: the weight boxes, the link icons that connect them to temperature rows,
// and the rows' own pieces.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>

namespace skin {

namespace {

// Weight boxes at (334, 138 + 56 j): 52 high to leave a gap, and wide enough for the slider
// (152 px) at x 7 with the name label (118 px) at (10, 5) above it: 166 x 52.
void drawWeightBoxes(SkinOutput& out) {
  using namespace palette;
  struct Look {
    const char* name;
    bool checked;
    bool unavailable;
  };
  for (const Look look : {Look{"fan_control\\name_box_n.png", false, false},
                          Look{"fan_control\\name_box_o.png", true, false},
                          Look{"fan_control\\name_box_un.png", false, true}}) {
    writeDrawn(out, look.name, 166, 52, [&](cairo_t* cr, const Rect& r) {
      const Rect box = r.inset(1);
      panel(cr, box, radius::panel, PanelDepth::Raised, look.unavailable ? 0.5 : 0.95);
      // The name well.
      const Rect well{6, 5, 128, 20};
      roundedRect(cr, well, 3);
      setColour(cr, rgb(0x000000).withAlpha(look.unavailable ? 0.2 : 0.4));
      cairo_fill(cr);
      if (look.checked) {
        roundedRect(cr, box.inset(0.5), radius::panel);
        setColour(cr, hoverCyan.withAlpha(0.9));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_save(cr);
        roundedRect(cr, box, radius::panel);
        cairo_clip(cr);
        glow(cr, box.right(), box.centreY(), 50, curveBlue.withAlpha(0.3));
        cairo_restore(cr);
      }
      // The socket the link line leaves from, on the right edge.
      cairo_arc(cr, box.right() - 10, 15, 3, 0, 2 * M_PI);
      setColour(cr, look.checked ? hoverCyan : (look.unavailable ? graphite600 : steel));
      cairo_fill(cr);
    });
  }
}

// Link icons: the large one rests at (503, 163 + 57 k) where the connection line starts
// (515, 163 + 57 k): 24 x 24. Linked, a 22 x 22 icon covers the row's link mark.
void linkIcon(cairo_t* cr, const Rect& r, State state) {
  using namespace palette;
  const double c = r.w / 2;
  const bool unavailable = state == State::Unavailable;
  if (state == State::Down) glow(cr, c, c, c, hoverCyan.withAlpha(0.6));
  cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
  fillVertical(cr, r, unavailable ? graphite700 : graphite600, graphite900);
  cairo_new_path(cr);
  cairo_arc(cr, c, c, c - 2, 0, 2 * M_PI);
  setColour(cr, unavailable ? graphite500 : (state == State::Down ? white : hoverCyan));
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  icons::chainLink(cr, r.inset(r.w * 0.25),
                   unavailable ? graphite500 : (state == State::Down ? white : hoverCyan));
}

void drawLinkIcons(SkinOutput& out) {
  writeStates(out, "fan_control\\link_icon\\big_link", 24, 24,
              {State::Normal, State::Down, State::Unavailable}, linkIcon);
  writeStates(out, "fan_control\\link_icon\\small_link", 22, 22,
              {State::Normal, State::Down, State::Unavailable}, linkIcon);
  // The select dot at (503, 157 + 57 k), 12 x 12, marks a box's slot while it is linked.
  using namespace palette;
  writeDrawn(out, "fan_control\\link_icon\\point_o.png", 12, 12, [](cairo_t* cr, const Rect&) {
    glow(cr, 6, 6, 6, hoverCyan.withAlpha(0.8));
    cairo_arc(cr, 6, 6, 2.5, 0, 2 * M_PI);
    setColour(cr, white);
    cairo_fill(cr);
  });
  writeDrawn(out, "fan_control\\link_icon\\point_n.png", 12, 12, [](cairo_t* cr, const Rect&) {
    cairo_arc(cr, 6, 6, 2.5, 0, 2 * M_PI);
    setColour(cr, rgb(0x152A63));
    cairo_fill_preserve(cr);
    setColour(cr, steel.withAlpha(0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// Temperature rows are 247 x 33: the link mark at (5, 5), 18 x 18, and the hover band.
void drawRowPieces(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "fan_control\\small_box01.png", 18, 18, [](cairo_t* cr, const Rect& r) {
    roundedRect(cr, r.inset(2), 3);
    fillVertical(cr, r, graphite950, graphite700);
    cairo_new_path(cr);
    roundedRect(cr, r.inset(2.5), 3);
    setColour(cr, steel.withAlpha(0.7));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, r.centreX(), r.centreY(), 2, 0, 2 * M_PI);
    setColour(cr, curveBlue.withAlpha(0.7));
    cairo_fill(cr);
  });
  writeDrawn(out, "sensor_mouse_over\\sensor_mouse_over_02.png", 247, 33,
             [](cairo_t* cr, const Rect& r) {
               const Rect band = r.inset(1.5);
               roundedRect(cr, band, 5);
               cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, r.w, 0);
               cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.67, 1, 0.4);
               cairo_pattern_add_color_stop_rgba(g, 1, 0.16, 0.67, 1, 0.08);
               cairo_set_source(cr, g);
               cairo_fill_preserve(cr);
               cairo_pattern_destroy(g);
               setColour(cr, hoverCyan.withAlpha(0.5));
               cairo_set_line_width(cr, 1);
               cairo_stroke(cr);
             });
}

}  // namespace

void drawWeightPictures(SkinOutput& out) {
  drawWeightBoxes(out);
  drawLinkIcons(out);
  drawRowPieces(out);
}

}  // namespace skin
