// The fan setup flow: the board frame and the panel beside it, the header markers on the board
// picture, the rows of the outputs found, the progress bar, the chip a fan is dragged by, the
// entry button of the fan level and the fan panel's Identify button.
#include "BoardCatalog.h"
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>

namespace skin {

namespace {

// ---------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------

// Where the fan level's tab panel stands (22, 76), 496 x 387, without the level buttons'
// notch: the board picture sits in it at (23, 12) as on the level.
void drawBoardFrame(SkinOutput& out) {
  using namespace palette;
  // The frame is 496 x 387. The body is inset 1 px and filled with a dark gradient. A faint 24 px
  // grid is clipped inside the rim and lit by a blue glow from the bottom edge. The rim's
  // highlight runs from white at the top to blue at the bottom.
  writeDrawn(out, "fan_setup\\board_frame.png", 496, 387, [](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(1);
    roundedRect(cr, body, radius::panel);
    fillVertical(cr, body, graphite900.withAlpha(0.9), graphite950.withAlpha(0.95));
    // This drops the path that fillVertical kept, so the clip below is built from its own
    // rectangle only.
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, body.inset(2), radius::panel);
    cairo_clip(cr);
    // Lines start at 12 and repeat every 24 px. That gives 21 vertical lines (x 12 to 492) and 16
    // horizontal ones (y 12 to 372). The clip 2 px inside the body keeps them off the rim.
    for (double x = 12; x < r.w; x += 24) {
      cairo_rectangle(cr, x, 0, 1, r.h);
      setColour(cr, curveBlue.withAlpha(0.035));
      cairo_fill(cr);
    }
    for (double y = 12; y < r.h; y += 24) {
      cairo_rectangle(cr, 0, y, r.w, 1);
      setColour(cr, curveBlue.withAlpha(0.035));
      cairo_fill(cr);
    }
    // Centred on the bottom edge, so only the upper half of the 260 px glow lands in the picture.
    glow(cr, r.centreX(), r.h, 260, deepBlue.withAlpha(0.3));
    cairo_restore(cr);
    // The body starts at x 1, so stroking 0.5 px further in puts the 1 px line on the pixel row
    // just inside the body's edge.
    roundedRect(cr, body.inset(0.5), radius::panel);
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, r.h);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(rim, 0.3, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0.16, 0.67, 1, 0.5);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
  });
}

// The flow's panel where the read-outs stand (538, 42), 290 x 473: a title strip 44 high.
void drawPanel(SkinOutput& out) {
  using namespace palette;
  // This is the side panel, 290 x 473. A 44 px title strip is clipped to the rounded body so its
  // square corners follow the panel's curve. A cyan line sits just under the strip, at y 44.
  writeDrawn(out, "fan_setup\\panel.png", 290, 473, [](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(0.5);
    roundedRect(cr, body, radius::panel);
    fillVertical(cr, body, graphite900.withAlpha(0.95), graphite950.withAlpha(0.95));
    cairo_new_path(cr);
    cairo_save(cr);
    roundedRect(cr, body, radius::panel);
    cairo_clip(cr);
    const Rect title{0, 0, r.w, 44};
    cairo_rectangle(cr, title.x, title.y, title.w, title.h);
    fillVertical(cr, title, graphite700, graphite800);
    cairo_new_path(cr);
    fadingLine(cr, 0, r.w, 44, hoverCyan.withAlpha(0.6));
    glow(cr, r.centreX(), 44, 140, curveBlue.withAlpha(0.18));
    cairo_restore(cr);
    // Left accent bar beside the title, as on the information panels.
    roundedRect(cr, {5, 12, 3, 22}, 1.5);
    setColour(cr, hoverCyan);
    cairo_fill(cr);
    icons::fan(cr, {14, 13, 18, 18}, hoverCyan);
    // The dark outer rim comes first. Then a light rim is drawn 1 px inside it, with its radius
    // reduced by 1 so both curves stay concentric.
    roundedRect(cr, body, radius::panel);
    setColour(cr, graphite950);
    cairo_set_line_width(cr, 1);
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

// ---------------------------------------------------------------------------------------
// The board's headers
// ---------------------------------------------------------------------------------------

// 40 x 40, centred on a header of the board picture.
enum class Marker { Quiet, Hovered, Testing, Placed, NoFan };

// Each marker is 40 x 40 with its centre at c = 20. ring and dot each trace a full circle and then
// stroke or fill it, which uses up the path before the next shape.
void drawMarker(SkinOutput& out, const char* name, Marker marker) {
  using namespace palette;
  writeDrawn(out, name, 40, 40, [marker](cairo_t* cr, const Rect& r) {
    const double c = r.w / 2;
    auto ring = [&](double radius, const Colour& colour, double width) {
      cairo_arc(cr, c, c, radius, 0, 2 * M_PI);
      setColour(cr, colour);
      cairo_set_line_width(cr, width);
      cairo_stroke(cr);
    };
    auto dot = [&](double radius, const Colour& colour) {
      cairo_arc(cr, c, c, radius, 0, 2 * M_PI);
      setColour(cr, colour);
      cairo_fill(cr);
    };
    // The styles grow in size. Quiet has a 7 px ring, Hovered a 10 px ring, and Testing a 13 px
    // ring whose glow reaches the picture edge. Placed is a filled 8 px disc with an 11 px fan
    // mark centred on it. NoFan is a grey ring crossed by a slash from lower left to upper right.
    switch (marker) {
      case Marker::Quiet:
        glow(cr, c, c, 12, hoverCyan.withAlpha(0.25));
        ring(7, hoverCyan.withAlpha(0.7), 1.2);
        dot(2, white.withAlpha(0.8));
        break;
      case Marker::Hovered:
        glow(cr, c, c, 18, hoverCyan.withAlpha(0.6));
        ring(10, white, 1.6);
        dot(3.5, white);
        break;
      case Marker::Testing:
        glow(cr, c, c, 20, hoverCyan.withAlpha(0.95));
        glow(cr, c, c, 10, white.withAlpha(0.8));
        ring(13, hoverCyan, 2);
        ring(8, white, 1.5);
        break;
      case Marker::Placed:
        glow(cr, c, c, 14, curveBlue.withAlpha(0.45));
        dot(8, curveBlue.withAlpha(0.9));
        ring(8, white.withAlpha(0.9), 1.2);
        icons::fan(cr, {c - 5.5, c - 5.5, 11, 11}, white);
        break;
      case Marker::NoFan:
        ring(8, steel.withAlpha(0.9), 1.2);
        cairo_move_to(cr, c - 5, c + 5);
        cairo_line_to(cr, c + 5, c - 5);
        setColour(cr, steel);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        break;
    }
  });
}

// The name under a header: a dark plate that keeps small text readable on the board.
void drawLabelPlate(SkinOutput& out) {
  using namespace palette;
  // Inset 0.5, the plate is 83 x 15, and half its height is exactly the 7.5 radius. That gives a
  // pill shape with semicircular ends.
  writeDrawn(out, "fan_setup\\label_plate.png", 84, 16, [](cairo_t* cr, const Rect& r) {
    roundedRect(cr, r.inset(0.5), 7.5);
    setColour(cr, graphite950.withAlpha(0.85));
    cairo_fill_preserve(cr);
    setColour(cr, hoverCyan.withAlpha(0.35));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
}

// ---------------------------------------------------------------------------------------
// The outputs' rows, their progress marks and the dragged chip
// ---------------------------------------------------------------------------------------

void drawRows(SkinOutput& out) {
  using namespace palette;
  // Rows are 258 x 34. Normal is a faint fill with a fading line along the bottom pixel. Over is a
  // grey gradient. Down is a deep blue gradient with a cyan rim and an accent bar.
  writeStates(out, "fan_setup\\row", 258, 34, {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                const Rect body = r.inset(1);
                roundedRect(cr, body, radius::control);
                switch (state) {
                  case State::Normal:
                    setColour(cr, white.withAlpha(0.03));
                    cairo_fill(cr);
                    fadingLine(cr, 8, r.w - 8, r.h - 1, white.withAlpha(0.08));
                    break;
                  case State::Over:
                    fillVertical(cr, body, graphite600.withAlpha(0.7), graphite700.withAlpha(0.7));
                    cairo_new_path(cr);
                    break;
                  case State::Down:
                    fillVertical(cr, body, deepBlue.withAlpha(0.8), graphite800.withAlpha(0.8));
                    cairo_new_path(cr);
                    roundedRect(cr, body.inset(0.5), radius::control);
                    setColour(cr, hoverCyan.withAlpha(0.8));
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                    // The bar's height is the row height minus 14, so for 34 px it runs from y 7
                    // to 27 at x 2.
                    roundedRect(cr, {2, 7, 3, r.h - 14}, 1.5);
                    setColour(cr, hoverCyan);
                    cairo_fill(cr);
                    break;
                  case State::Unavailable:
                    break;
                }
              });
}

// All three marks are 14 x 14. The dot, the glowing fan and the tick each stay inside a 1.5 px
// margin.
void drawMarks(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "fan_setup\\mark_waiting.png", 14, 14, [](cairo_t* cr, const Rect& r) {
    cairo_arc(cr, r.centreX(), r.centreY(), 2.5, 0, 2 * M_PI);
    setColour(cr, steel);
    cairo_fill(cr);
  });
  writeDrawn(out, "fan_setup\\mark_testing.png", 14, 14, [](cairo_t* cr, const Rect& r) {
    glow(cr, r.centreX(), r.centreY(), 7, hoverCyan.withAlpha(0.8));
    icons::fan(cr, r.inset(1.5), white, 0.3);
  });
  writeDrawn(out, "fan_setup\\mark_done.png", 14, 14,
             [](cairo_t* cr, const Rect& r) { icons::tick(cr, r.inset(1.5), hoverCyan, 2); });
}

void drawDragChip(SkinOutput& out) {
  using namespace palette;
  // The body is inset 2 px, which gives 146 x 24, and its radius of 12 makes semicircular ends.
  // The 2 px shadow adds one visible layer: alpha 0.225, grown by 1 px. The rim inset 0.5 is 23
  // high, so roundedRect clamps its radius to 11.5.
  writeDrawn(out, "fan_setup\\drag_chip.png", 150, 28, [](cairo_t* cr, const Rect& r) {
    const Rect body = r.inset(2);
    softShadow(cr, body, 12, 2, 0.6);
    roundedRect(cr, body, 12);
    fillVertical(cr, body, deepBlue, graphite800);
    cairo_new_path(cr);
    roundedRect(cr, body.inset(0.5), 12);
    setColour(cr, hoverCyan);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    icons::fan(cr, {8, 6, 16, 16}, white, 0.2);
  });
}

void drawProgressBar(SkinOutput& out) {
  using namespace palette;
  // The track and the fill share the 250 x 10 size. The track's 9 px high outline uses radius 4.5,
  // so its ends are semicircles.
  writeDrawn(out, "fan_setup\\progress_track.png", 250, 10, [](cairo_t* cr, const Rect& r) {
    roundedRect(cr, r.inset(0.5), 4.5);
    setColour(cr, graphite950);
    cairo_fill_preserve(cr);
    setColour(cr, white.withAlpha(0.1));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  });
  // Inset 1, the fill is 248 x 8 with radius 4, again with semicircular ends. The ramp runs left
  // to right from dark to light blue across the full width, and a highlight line runs at y 2.5.
  writeDrawn(out, "fan_setup\\progress_fill.png", 250, 10, [](cairo_t* cr, const Rect& r) {
    roundedRect(cr, r.inset(1), 4);
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, r.w, 0);
    cairo_pattern_add_color_stop_rgb(fill, 0, 0.06, 0.30, 0.51);
    cairo_pattern_add_color_stop_rgb(fill, 1, 0.29, 0.80, 1.0);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
    fadingLine(cr, 4, r.w - 4, 2.5, white.withAlpha(0.5));
  });
}

// ---------------------------------------------------------------------------------------
// Entry and Identify buttons
// ---------------------------------------------------------------------------------------

// On the fan level, right of the level buttons in their strip (y 466, 34 high), 120 wide: a
// fan with a tick, the caption from x 34 on.
void drawSetupButton(SkinOutput& out) {
  using namespace palette;
  // The ink is cyan only in Normal; every other state uses white. Down shifts the drawing 1 px
  // right and down. The fan ends at x 27 and the tick overlapping its lower right ends at x 29,
  // both short of the caption at x 34.
  writeStates(out, "fan_setup\\setup_button", 120, 34, {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                buttonFace(cr, r, radius::control, state);
                const Colour ink = state == State::Normal ? hoverCyan.withAlpha(0.9) : white;
                const double shift = state == State::Down ? 1 : 0;
                icons::fan(cr, {9 + shift, 8 + shift, 18, 18}, ink, 0.2);
                icons::tick(cr, {19 + shift, 17 + shift, 10, 10}, ink, 1.6);
              });
}

// "Identify" beside "Setting" in the fan panel: 100 x 26, caption from x 20 on, a speaker with
// its sound in the first 20 pixels.
void drawIdentifyButton(SkinOutput& out) {
  using namespace palette;
  // The speaker is a box from x 6 to 9 that widens into a cone reaching x 13. Like the other
  // buttons, Down shifts everything by 1 px.
  writeStates(out, "setting\\identify", 100, 26, {State::Normal, State::Over, State::Down},
              [](cairo_t* cr, const Rect& r, State state) {
                buttonFace(cr, r, radius::control, state);
                const double s = state == State::Down ? 1 : 0;
                const Colour ink = state == State::Normal ? hoverCyan.withAlpha(0.85) : white;
                setColour(cr, ink);
                cairo_move_to(cr, 6 + s, 11 + s);
                cairo_line_to(cr, 9 + s, 11 + s);
                cairo_line_to(cr, 13 + s, 7.5 + s);
                cairo_line_to(cr, 13 + s, 18.5 + s);
                cairo_line_to(cr, 9 + s, 15 + s);
                cairo_line_to(cr, 6 + s, 15 + s);
                cairo_close_path(cr);
                cairo_fill(cr);
                cairo_set_line_width(cr, 1.2);
                // Each arc is stroked on its own, so the second does not start with a line from
                // the end of the first. Both are centred at (13, 13) and span -45 to 45 degrees.
                // The outer one reaches x 18.5, before the caption at x 20.
                for (const double radius : {3.0, 5.5}) {
                  cairo_arc(cr, 13 + s, 13 + s, radius, -M_PI / 4, M_PI / 4);
                  cairo_stroke(cr);
                }
              });
}

}  // namespace

// Each writer runs once. The five header markers share drawMarker, differing only in style and
// file name.
void drawFanSetupPictures(SkinOutput& out) {
  drawBoardFrame(out);
  drawPanel(out);
  drawMarker(out, "fan_setup\\header_n.png", Marker::Quiet);
  drawMarker(out, "fan_setup\\header_o.png", Marker::Hovered);
  drawMarker(out, "fan_setup\\header_glow.png", Marker::Testing);
  drawMarker(out, "fan_setup\\header_set.png", Marker::Placed);
  drawMarker(out, "fan_setup\\header_empty.png", Marker::NoFan);
  drawLabelPlate(out);
  drawRows(out);
  drawMarks(out);
  drawDragChip(out);
  drawProgressBar(out);
  drawSetupButton(out);
  drawIdentifyButton(out);
}

}  // namespace skin
