// Slider tracks and thumbs of the weight, duty and overtime sliders, and the duty box.
#include "DrawingKit.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <string>

namespace skin {

namespace {

// Every track picture is the slider's whole size: the groove over the thumb's travel and,
// to its right, room for the value label (left of the label = groove length + 4).
constexpr int trackHeight = 14;
constexpr int thumbSize = 14;

enum class Fill { Empty, Filled };
enum class Availability { Enabled, Disabled };

void track(cairo_t* cr, double grooveLength, Fill fill, Availability availability) {
  using namespace palette;
  const Rect groove{1, trackHeight / 2.0 - 2.5, grooveLength - 2, 5};
  const bool disabled = availability == Availability::Disabled;
  if (fill == Fill::Empty) {
    roundedRect(cr, groove, 2.5);
    fillVertical(cr, groove, rgb(0x000000).withAlpha(0.8), graphite700);
    cairo_new_path(cr);
    roundedRect(cr, groove.inset(-0.5), 3);
    setColour(cr, white.withAlpha(disabled ? 0.04 : 0.1));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return;
  }
  if (!disabled) glow(cr, groove.right() - 4, groove.centreY(), 12, curveBlue.withAlpha(0.25));
  roundedRect(cr, groove, 2.5);
  cairo_pattern_t* g = cairo_pattern_create_linear(groove.x, 0, groove.right(), 0);
  const Colour from = disabled ? graphite600 : deepBlue;
  const Colour to = disabled ? graphite500 : hoverCyan;
  cairo_pattern_add_color_stop_rgba(g, 0, from.r, from.g, from.b, 1);
  cairo_pattern_add_color_stop_rgba(g, 1, to.r, to.g, to.b, 1);
  cairo_set_source(cr, g);
  cairo_fill(cr);
  cairo_pattern_destroy(g);
  fadingLine(cr, groove.x + 2, groove.right() - 2, groove.y + 1,
             white.withAlpha(disabled ? 0.1 : 0.35));
}

struct TrackSet {
  const char* folder;
  const char* empty;
  const char* filled;
  const char* emptyDisabled;
  const char* filledDisabled;
  double grooveLength;
  int width;
};

void drawTrackSet(SkinOutput& out, const TrackSet& set) {
  const std::string folder = set.folder;
  auto write = [&](const char* name, Fill fill, Availability availability) {
    writeDrawn(out, folder + name, set.width, trackHeight,
               [&](cairo_t* cr, const Rect&) { track(cr, set.grooveLength, fill, availability); });
  };
  write(set.empty, Fill::Empty, Availability::Enabled);
  write(set.filled, Fill::Filled, Availability::Enabled);
  write(set.emptyDisabled, Fill::Empty, Availability::Disabled);
  write(set.filledDisabled, Fill::Filled, Availability::Disabled);
}

void drawThumbs(SkinOutput& out, const char* stem) {
  using namespace palette;
  writeStates(
      out, stem, thumbSize, thumbSize,
      {State::Normal, State::Down, State::Over, State::Unavailable},
      [](cairo_t* cr, const Rect& r, State state) {
        const double c = r.w / 2;
        const bool unavailable = state == State::Unavailable;
        if (state == State::Over || state == State::Down)
          glow(cr, c, c, 7, hoverCyan.withAlpha(0.7));
        cairo_arc(cr, c, c, 5.5, 0, 2 * M_PI);
        fillVertical(cr, r, unavailable ? graphite500 : white,
                     unavailable ? graphite700 : rgb(0x9FB7CC));
        cairo_new_path(cr);
        cairo_arc(cr, c, c, 5.5, 0, 2 * M_PI);
        setColour(cr, unavailable ? graphite600 : (state == State::Normal ? curveBlue : hoverCyan));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_arc(cr, c, c, 1.8, 0, 2 * M_PI);
        setColour(cr, unavailable ? graphite700 : (state == State::Down ? hoverCyan : curveBlue));
        cairo_fill(cr);
      });
}

// The duty box holds a caption at (10, 9) and the duty slider (160 px) at (7, 31): 174 x 52.
void drawDutyBox(SkinOutput& out) {
  using namespace palette;
  for (const bool checked : {true, false}) {
    writeDrawn(out, checked ? "slider\\box_n.png" : "slider\\box_un.png", 174, 52,
               [&](cairo_t* cr, const Rect& r) {
                 panel(cr, r.inset(1), radius::panel, PanelDepth::Raised, checked ? 0.95 : 0.5);
                 if (checked) {
                   roundedRect(cr, r.inset(1.5), radius::panel);
                   setColour(cr, hoverCyan.withAlpha(0.8));
                   cairo_set_line_width(cr, 1);
                   cairo_stroke(cr);
                 }
               });
  }
}

}  // namespace

void drawSliderPictures(SkinOutput& out) {
  // Weight slider: the thumb travels 114 px less its width; the label takes "100%" after it.
  drawTrackSet(out, {"Scroll\\", "line_black_01.png", "line_light_01.png", "line_black_un.png",
                     "line_light_un.png", 114, 152});
  // Overtime slider: 159 px of travel; its label shows option texts such as "10 Minutes".
  drawTrackSet(out, {"Scroll\\", "line_black_timer01.png", "line_light_timer01.png",
                     "line_black_timer_un.png", "line_light_timer_un.png", 159, 232});
  // Duty slider: 118 px of travel, then "100%".
  drawTrackSet(out, {"slider\\", "line_black_timer01.png", "line_light_timer01.png",
                     "line_black_un.png", "line_light_un.png", 118, 160});
  drawThumbs(out, "Scroll\\dot");
  drawThumbs(out, "slider\\dot");
  drawDutyBox(out);
}

}  // namespace skin
