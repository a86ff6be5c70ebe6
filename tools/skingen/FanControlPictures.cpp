// The fan control scene's frame pieces: the drop-down lists, the fan group buttons, the
// panel behind the temperature list and the "AutoStop" check box.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>

namespace skin {

namespace {

// The fan list at x 63 and the profile list at x 225 leave 162 px each: 150 x 24 combos
// whose drop button (20 x 20) sits at (130, 2). The drop-down list has the combo's width;
// its middle picture is stretched and its bottom piece closes it.
constexpr int comboWidth = 150;

void drawComboBox(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "combobox\\combobox_bg01.png", comboWidth, 24, [](cairo_t* cr, const Rect& r) {
    panel(cr, r.inset(0.5), radius::control, PanelDepth::Sunken);
    fadingLine(cr, 6, r.w - 26, r.h - 2, curveBlue.withAlpha(0.4));
  });
  writeStates(out, "combobox\\down_button", 20, 20, {State::Normal, State::Down, State::Over},
              [](cairo_t* cr, const Rect& r, State state) {
                buttonFace(cr, r, 4, state);
                const double shift = state == State::Down ? 1 : 0;
                icons::chevronDown(cr, {6 + shift, 6 + shift, 8, 8},
                                   state == State::Normal ? textGrey : white);
              });
  writeDrawn(out, "combobox\\combo_bg_medium.png", comboWidth, 20, [](cairo_t* cr, const Rect& r) {
    cairo_rectangle(cr, 0, 0, r.w, r.h);
    setColour(cr, graphite850.withAlpha(0.97));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 0, 1, r.h);
    cairo_rectangle(cr, r.w - 1, 0, 1, r.h);
    setColour(cr, curveBlue.withAlpha(0.5));
    cairo_fill(cr);
  });
  writeDrawn(out, "combobox\\combo_bg_down.png", comboWidth, 8, [](cairo_t* cr, const Rect& r) {
    // The bottom of the list: side rims meeting in rounded corners.
    cairo_move_to(cr, 0.5, 0);
    cairo_line_to(cr, 0.5, r.h - 4.5);
    cairo_arc_negative(cr, 4.5, r.h - 4.5, 4, M_PI, M_PI / 2);
    cairo_line_to(cr, r.w - 4.5, r.h - 0.5);
    cairo_arc_negative(cr, r.w - 4.5, r.h - 4.5, 4, M_PI / 2, 0);
    cairo_line_to(cr, r.w - 0.5, 0);
    cairo_close_path(cr);
    setColour(cr, graphite850.withAlpha(0.97));
    cairo_fill_preserve(cr);
    setColour(cr, curveBlue.withAlpha(0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// Group buttons at (65 + 69 i, 395): 64 x 44, icon in the top 20 px, caption below (the
// program keeps a 21 px top margin for it).
void drawGroupButtons(SkinOutput& out) {
  using namespace palette;
  writeStates(out, "fan_control\\fan_icon\\fan", 64, 44, {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                const bool checked = state == State::Down;
                buttonFace(cr, r, radius::control, checked ? State::Normal : state);
                if (checked) {
                  roundedRect(cr, r.inset(1.5), radius::control);
                  setColour(cr, hoverCyan.withAlpha(0.9));
                  cairo_set_line_width(cr, 1);
                  cairo_stroke(cr);
                  glow(cr, r.centreX(), 12, 18, hoverCyan.withAlpha(0.4));
                }
                const Colour ink = checked ? hoverCyan : (state == State::Over ? white : steel);
                icons::fan(cr, {r.centreX() - 8, 4, 16, 16}, ink, checked ? 0.5 : 0);
              });
}

// Behind the temperature list: right-aligned 40 px from the window edge at y 42, reaching
// the rows at x 568 (247 wide) and the mini-map at (597, 371), 180 x 146: 280 x 478.
void drawSensorPanel(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "fan_control\\sensor_bg001.png", 280, 478, [](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(0.5);
    roundedRect(cr, body, radius::panel);
    fillVertical(cr, body, graphite900.withAlpha(0.93), graphite950.withAlpha(0.93));
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, body, radius::panel);
    cairo_clip(cr);
    // Caption strip under the "Temperature" label (y 51 .. 81 in the window); the first
    // row starts at y 77, so the strip ends at 34 (y 76).
    const Rect caption{0, 0, r.w, 34};
    cairo_rectangle(cr, caption.x, caption.y, caption.w, caption.h);
    fillVertical(cr, caption, graphite700, graphite800);
    cairo_new_path(cr);
    fadingLine(cr, 0, r.w, 34, hoverCyan.withAlpha(0.6));
    glow(cr, r.centreX(), 34, 120, curveBlue.withAlpha(0.18));
    cairo_restore(cr);
    // Well for the mini-map.
    const Rect well{44, 326, 186, 150};
    roundedRect(cr, well, radius::control);
    setColour(cr, rgb(0x000000).withAlpha(0.35));
    cairo_fill(cr);
    roundedRect(cr, well.inset(0.5), radius::control);
    setColour(cr, white.withAlpha(0.06));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, body, radius::panel);
    setColour(cr, graphite950);
    cairo_stroke(cr);
    roundedRect(cr, body.inset(1), radius::panel - 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, r.h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.2);
    cairo_pattern_add_color_stop_rgba(rim, 0.2, 1, 1, 1, 0.03);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  });
}

// "AutoStop" box at (334, 378) with its label at x 361: 18 x 18.
void drawCheckBox(SkinOutput& out) {
  using namespace palette;
  struct Look {
    const char* name;
    bool ticked;
    bool hovered;
    bool unavailable;
  };
  for (const Look look : {Look{"check box\\Cbox-n.png", false, false, false},
                          Look{"check box\\Cbox-o.png", false, true, false},
                          Look{"check box\\Tick-n.png", true, false, false},
                          Look{"check box\\Tick-o.png", true, true, false},
                          Look{"check box\\Tick-un.png", true, false, true}}) {
    writeDrawn(out, look.name, 18, 18, [&](cairo_t* cr, const Rect& r) {
      const Rect box = r.inset(1.5);
      if (look.hovered) glow(cr, r.centreX(), r.centreY(), 10, hoverCyan.withAlpha(0.35));
      roundedRect(cr, box, 3);
      fillVertical(cr, box, graphite950, graphite700);
      cairo_new_path(cr);
      roundedRect(cr, box, 3);
      setColour(cr, look.unavailable ? graphite500 : (look.hovered ? hoverCyan : steel));
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      if (look.ticked)
        icons::tick(cr, {4.5, 5, 9, 7.5}, look.unavailable ? graphite500 : hoverCyan, 2);
    });
  }
}

}  // namespace

void drawFanControlPictures(SkinOutput& out) {
  drawComboBox(out);
  drawGroupButtons(out);
  drawSensorPanel(out);
  drawCheckBox(out);
}

}  // namespace skin
