// The read-out panel on the right of the sensor scene: its backdrop, the three page headers,
// the row highlight, the alert switch, and the slide-in information panels.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <functional>
#include <string>

namespace skin {

namespace {

// The panel is 292 px wide: pages are 292 x 352 with a 62 px header and 23 px rows; it shows
// the open page at y 42 and the two closed headers below it, down to y 519.
constexpr int panelWidth = 292;
constexpr int headerHeight = 62;
constexpr int rowHeight = 23;
constexpr int backdropHeight = 478;  // y 41 .. 519

// "from_001.png": the backdrop behind the read-out panel, right-aligned 40 px from the
// window's right edge (x 538 .. 830) and placed at y 41.
void drawBackdrop(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "from_001.png", panelWidth, backdropHeight, [](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(0.5);
    roundedRect(cr, body, radius::panel);
    fillVertical(cr, body, graphite950.withAlpha(0.92), graphite900.withAlpha(0.92));
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, body, radius::panel);
    cairo_clip(cr);
    // Faint row guides where the read-out rows fall on the open page.
    for (int y = 1 + headerHeight + rowHeight; y < 1 + 352; y += rowHeight)
      fadingLine(cr, 8, r.w - 8, y, white.withAlpha(0.035));
    glow(cr, r.centreX(), 0, 180, deepBlue.withAlpha(0.25));
    cairo_restore(cr);
    roundedRect(cr, body, radius::panel);
    setColour(cr, graphite950);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, body.inset(1), radius::panel - 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, r.h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 0.3, 0.8, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(rim, 0.25, 1, 1, 1, 0.04);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.02);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  });
}

// Page headers: 292 x 62 check boxes; "_d" is the open page, "_o" a hovered closed one.
// The caption is drawn by the program from x 114 on, so the icon sits left of it.
using IconDrawing = std::function<void(cairo_t*, const Rect&, const Colour&)>;

void drawHeader(SkinOutput& out, const char* stem, const IconDrawing& icon) {
  using namespace palette;
  writeStates(out, stem, panelWidth, headerHeight, {State::Normal, State::Over, State::Down},
              [&](cairo_t* cr, const Rect& r, State state) {
                const Rect face{1, 2, r.w - 2, r.h - 5};
                const bool open = state == State::Down;
                roundedRect(cr, face, radius::panel);
                fillVertical(cr, face, open ? graphite600 : graphite700,
                             open ? graphite800 : graphite850);
                cairo_new_path(cr);
                cairo_save(cr);
                roundedRect(cr, face, radius::panel);
                cairo_clip(cr);
                if (open) glow(cr, 70, face.bottom(), 140, curveBlue.withAlpha(0.35));
                if (state == State::Over)
                  glow(cr, 70, face.bottom(), 140, hoverCyan.withAlpha(0.2));
                // Gloss on the upper half, light from the top.
                cairo_rectangle(cr, face.x, face.y, face.w, face.h / 2);
                fillVertical(cr, {face.x, face.y, face.w, face.h / 2}, white.withAlpha(0.10),
                             white.withAlpha(0.0));
                cairo_new_path(cr);
                cairo_restore(cr);
                roundedRect(cr, face.inset(0.5), radius::panel);
                setColour(cr, open ? curveBlue.withAlpha(0.8) : graphite950);
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
                if (open) fadingLine(cr, 20, r.w - 20, face.bottom() - 1, hoverCyan, 1.5);
                // Icon in a round well.
                const double cx = 70, cy = face.centreY();
                cairo_arc(cr, cx, cy, 19, 0, 2 * M_PI);
                fillVertical(cr, {cx - 19, cy - 19, 38, 38}, graphite950, graphite800);
                cairo_new_path(cr);
                cairo_arc(cr, cx, cy, 19.5, 0, 2 * M_PI);
                setColour(cr, white.withAlpha(0.10));
                cairo_stroke(cr);
                const Colour ink = open ? hoverCyan : (state == State::Over ? white : steel);
                if (open) glow(cr, cx, cy, 22, hoverCyan.withAlpha(0.25));
                icon(cr, {cx - 11, cy - 11, 22, 22}, ink);
                // Chevron on the right: down when open, right when closed.
                cairo_save(cr);
                cairo_translate(cr, r.w - 30, cy);
                if (!open) cairo_rotate(cr, -M_PI / 2);
                icons::chevronDown(cr, {-6, -6, 12, 12}, ink.withAlpha(0.8));
                cairo_restore(cr);
              });
}

// "sensor_mouse_over_01.png": the hover band of a read-out row, as large as the row.
void drawRowHighlight(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "sensor_mouse_over\\sensor_mouse_over_01.png", panelWidth, rowHeight,
             [](cairo_t* cr, const Rect& r) {
               const Rect band = r.inset(1);
               roundedRect(cr, band, 4);
               cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, r.w, 0);
               cairo_pattern_add_color_stop_rgba(g, 0, 0.16, 0.67, 1, 0.45);
               cairo_pattern_add_color_stop_rgba(g, 0.6, 0.16, 0.67, 1, 0.18);
               cairo_pattern_add_color_stop_rgba(g, 1, 0.16, 0.67, 1, 0.05);
               cairo_set_source(cr, g);
               cairo_fill(cr);
               cairo_pattern_destroy(g);
               cairo_rectangle(cr, band.x, band.y + 1, 2, band.h - 2);
               setColour(cr, hoverCyan);
               cairo_fill(cr);
             });
}

// The scroll bar of a page with more rows than fit: an 8 px groove right of the alert switches
// (x 282 of a page, from 2 px under the header to 2 px above the page's end) and a pill thumb
// lit like the open header's rim.
constexpr int scrollBarWidth = 8;
constexpr int scrollTrackHeight = 352 - headerHeight - 4;
constexpr int scrollThumbHeight = 40;

// The fan control scene's temperature list uses the same bar beside its twelve rows (24 px
// apart from y 77; the groove runs from y 79 to 2 px above the last row's pitch).
constexpr int tempListTrackHeight = 12 * 24 - 4;

// A combo box's drop-down (120 px: items from y 2, an 8 px bottom edge) has it from its first
// item's top to 2 px above the bottom edge.
constexpr int dropDownTrackHeight = 120 - 2 - 8 - 2;

void drawScrollTrack(SkinOutput& out, const char* name, int height) {
  using namespace palette;
  writeDrawn(out, name, scrollBarWidth, height, [](cairo_t* cr, const Rect& r) {
    const Rect groove{1.5, 0.5, r.w - 3, r.h - 1};
    roundedRect(cr, groove, groove.w / 2);
    fillVertical(cr, groove, graphite950, graphite900);
    cairo_new_path(cr);
    roundedRect(cr, groove, groove.w / 2);
    setColour(cr, white.withAlpha(0.06));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

void drawScrollBar(SkinOutput& out) {
  using namespace palette;
  drawScrollTrack(out, "Scroll\\readout_track.png", scrollTrackHeight);
  drawScrollTrack(out, "Scroll\\templist_track.png", tempListTrackHeight);
  drawScrollTrack(out, "Scroll\\dropdown_track.png", dropDownTrackHeight);
  writeStates(out, "Scroll\\readout_thumb", scrollBarWidth, scrollThumbHeight,
              {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                const Rect pill = r.inset(0.5);
                roundedRect(cr, pill, pill.w / 2);
                const Colour top = state == State::Normal ? graphite500 : curveBlue;
                const Colour bottom = state == State::Normal ? graphite600 : deepBlue;
                fillVertical(cr, pill, top, bottom);
                cairo_new_path(cr);
                roundedRect(cr, pill, pill.w / 2);
                setColour(cr, state == State::Over ? hoverCyan : white.withAlpha(0.18));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
              });
}

// Alert switch, 22 x 14 at x 255 of a row: a bell that lights when the alarm is on ("_d").
void drawAlertSwitch(SkinOutput& out) {
  using namespace palette;
  struct Look {
    const char* name;
    bool on;
    bool hovered;
    bool unavailable;
  };
  for (const Look look : {Look{"alert\\alert_n.png", false, false, false},
                          Look{"alert\\alert_o.png", false, true, false},
                          Look{"alert\\alert_d.png", true, false, false},
                          Look{"alert\\alert_d_o.png", true, true, false},
                          Look{"alert\\alert_un.png", false, false, true}}) {
    writeDrawn(out, look.name, 22, 14, [&](cairo_t* cr, const Rect& r) {
      const Rect pill = r.inset(0.5);
      roundedRect(cr, pill, 6.5);
      fillVertical(cr, pill, graphite950, graphite800);
      cairo_new_path(cr);
      roundedRect(cr, pill, 6.5);
      setColour(cr, look.hovered ? hoverCyan.withAlpha(0.8) : white.withAlpha(0.12));
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      Colour ink = look.on ? fullOrange : steel;
      if (look.unavailable) ink = graphite500;
      if (look.on) glow(cr, 11, 7, 9, fullOrange.withAlpha(look.hovered ? 0.6 : 0.4));
      icons::bell(cr, {6, 2, 10, 10}, ink);
      if (!look.on && !look.unavailable) {  // struck through: alarm off
        cairo_move_to(cr, 6, 12);
        cairo_line_to(cr, 16, 2);
        setColour(cr, graphite950);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_move_to(cr, 6, 12);
        cairo_line_to(cr, 16, 2);
        setColour(cr, ink);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
    });
  }
}

// Information panels slide into the tab from the right. The title label ends at x 275
// (105 + 170) and the close button sits at (249, 4), 24 px wide, so the panel is 276 wide;
// it spans y 77 .. 462 in the window, where presses count as inside the panel: 385 high.
constexpr int infoWidth = 276;
constexpr int infoHeight = 385;

void drawInformation(SkinOutput& out, const char* name, const IconDrawing& icon) {
  using namespace palette;
  writeDrawn(out, name, infoWidth, infoHeight, [&](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(1);
    roundedRect(cr, body, radius::panel);
    fillVertical(cr, body, graphite700.withAlpha(0.97), graphite900.withAlpha(0.97));
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, body, radius::panel);
    cairo_clip(cr);
    glow(cr, 60, 55, 120, curveBlue.withAlpha(0.22));
    // Title strip divider under the title area (title at y 35..105, note from y 80).
    fadingLine(cr, 20, r.w - 20, 74, hoverCyan.withAlpha(0.55));
    cairo_restore(cr);
    roundedRect(cr, body.inset(0.5), radius::panel);
    setColour(cr, graphite950);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    roundedRect(cr, body.inset(1.5), radius::panel - 1);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, r.h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.25);
    cairo_pattern_add_color_stop_rgba(rim, 0.2, 1, 1, 1, 0.03);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.03);
    cairo_set_source(cr, rim);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // Left accent bar.
    roundedRect(cr, {5, 24, 3, 40}, 1.5);
    setColour(cr, hoverCyan);
    cairo_fill(cr);
    // Icon badge left of the title (title starts at x 105).
    const double cx = 58, cy = 44;
    glow(cr, cx, cy, 34, hoverCyan.withAlpha(0.25));
    cairo_arc(cr, cx, cy, 24, 0, 2 * M_PI);
    fillVertical(cr, {cx - 24, cy - 24, 48, 48}, graphite950, graphite800);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, 24, 0, 2 * M_PI);
    setColour(cr, hoverCyan.withAlpha(0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    icon(cr, {cx - 14, cy - 14, 28, 28}, white);
  });
}

// "Setting" button of the fan panel at (158, 353): 100 x 26, caption from x 20 on, so the
// gear sits in the first 20 pixels.
void drawSettingButton(SkinOutput& out) {
  using namespace palette;
  writeStates(out, "setting\\setting", 100, 26, {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                buttonFace(cr, r, radius::control, state);
                const double shift = state == State::Down ? 1 : 0;
                const Colour ink = state == State::Normal ? hoverCyan.withAlpha(0.85) : white;
                icons::gear(cr, {7 + shift, 7 + shift, 12, 12}, ink);
              });
}

}  // namespace

void drawReadoutPictures(SkinOutput& out) {
  drawBackdrop(out);
  drawHeader(out, "main_button\\temp",
             [](cairo_t* cr, const Rect& b, const Colour& c) { icons::thermometer(cr, b, c); });
  drawHeader(out, "main_button\\fan",
             [](cairo_t* cr, const Rect& b, const Colour& c) { icons::fan(cr, b, c); });
  drawHeader(out, "main_button\\voltage",
             [](cairo_t* cr, const Rect& b, const Colour& c) { icons::bolt(cr, b, c); });
  drawRowHighlight(out);
  drawAlertSwitch(out);
  drawScrollBar(out);
  drawInformation(out, "info_c.png", [](cairo_t* cr, const Rect& b, const Colour& c) {
    icons::thermometer(cr, b, c);
  });
  drawInformation(out, "info_f.png",
                  [](cairo_t* cr, const Rect& b, const Colour& c) { icons::fan(cr, b, c); });
  drawSettingButton(out);
}

}  // namespace skin
