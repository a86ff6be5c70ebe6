// LED glyphs and unit pictures in the three read-out colours.
#include "DrawingKit.h"
#include "Screens.h"
#include "SevenSegment.h"
#include "SkinOutput.h"

#include <cstdio>
#include <string>

namespace skin {

namespace {

// A digit position is 13 px wide (the read-out advances by 13) and the rows are 23 px high
// with the digits at top 5, so glyphs are 13 x 16 with a 1 px gap on the right.
constexpr int glyphWidth = 13;
constexpr int glyphHeight = 16;
constexpr int pointWidth = 4;  // the read-out reserves 4 px for the decimal point
const Rect segmentBox{1.5, 1.5, 9, 13};

struct GlyphSet {
  const char* folder;
  LedColours colours;
};

void drawUnit(SkinOutput& out, const std::string& name, int width, const char* label,
              const LedColours& colours) {
  writeDrawn(out, name, width, glyphHeight, [&](cairo_t* cr, const Rect& r) {
    const Font font{9.5, true};
    text(cr, r.centreX(), 13, label, font, colours.halo.withAlpha(0.35), Align::Centre);
    text(cr, r.centreX() - 0.5, 12.5, label, font, colours.core, Align::Centre);
  });
}

void drawSet(SkinOutput& out, const GlyphSet& set) {
  const std::string folder = set.folder;
  for (int digit = 0; digit <= 9; ++digit) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.png", digit);
    writeDrawn(out, folder + name, glyphWidth, glyphHeight, [&](cairo_t* cr, const Rect&) {
      drawSegments(cr, segmentBox, segmentsOfDigit(digit), set.colours);
    });
  }
  writeDrawn(out, folder + "-.png", glyphWidth, glyphHeight, [&](cairo_t* cr, const Rect&) {
    drawSegments(cr, segmentBox, minusSegments, set.colours);
  });
  writeDrawn(out, folder + "point.png", pointWidth, glyphHeight, [&](cairo_t* cr, const Rect&) {
    glow(cr, 2, 13.5, 3, set.colours.halo.withAlpha(0.5));
    cairo_rectangle(cr, 1, 12.5, 2, 2);
    setColour(cr, set.colours.core);
    cairo_fill(cr);
  });
  // Units sit right of the digits: "°C" at x 200, "V" at 232, "RPM" at 213, each before the
  // alert switch at x 255.
  drawUnit(out, folder + "c.png", 18, "\u00B0C", set.colours);
  drawUnit(out, folder + "v.png", 12, "V", set.colours);
  drawUnit(out, folder + "rpm.png", 32, "RPM", set.colours);
}

// The mark the window carries while a simulated board feeds it: "DEMO" in alarm-red LED light
// in a lit frame, 84 x 24, for the title bar.
void drawDemoBadge(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "demo_badge.png", 84, 24, [](cairo_t* cr, const Rect& r) {
    glow(cr, r.centreX(), r.centreY(), 40, ledRedGlow.withAlpha(0.22));
    roundedRect(cr, {1.5, 1.5, r.w - 3, r.h - 3}, 4);
    setColour(cr, graphite950.withAlpha(0.85));
    cairo_fill_preserve(cr);
    setColour(cr, ledRed.withAlpha(0.9));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    const Font font{13, true};
    text(cr, r.centreX(), 17, "DEMO", font, ledRedGlow.withAlpha(0.45), Align::Centre);
    text(cr, r.centreX(), 17, "DEMO", font, ledRed, Align::Centre);
  });
}

}  // namespace

void drawLedDigitPictures(SkinOutput& out) {
  using namespace palette;
  drawDemoBadge(out);
  drawSet(out, {"Number\\", {ledWhite, ledGlow}});
  drawSet(out, {"Number\\Red\\", {ledRed, ledRedGlow}});
  drawSet(out, {"Number\\Yellow\\", {ledYellow, ledYellowGlow}});
}

}  // namespace skin
