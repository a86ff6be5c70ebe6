// The hover hint of the sensor scene: a bubble, its gloss overlay and two small icons.
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

namespace skin {

namespace {

// The text label sits at (30, 0), 100 x 60, so the bubble is 136 x 60; the icon sits at
// (6, 16) and is 20 x 28, centred on the bubble's height.
constexpr int bubbleWidth = 136;
constexpr int bubbleHeight = 60;
const Rect bubbleBody{3, 3, bubbleWidth - 6, bubbleHeight - 6};

void drawBubble(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "popup_small2\\popup_small_bg02.png", bubbleWidth, bubbleHeight,
             [](cairo_t* cr, const Rect&) {
               softShadow(cr, bubbleBody, radius::panel, 3, 0.6);
               roundedRect(cr, bubbleBody, radius::panel);
               fillVertical(cr, bubbleBody, graphite600.withAlpha(0.94),
                            graphite850.withAlpha(0.94));
               cairo_new_path(cr);
               roundedRect(cr, bubbleBody.inset(0.5), radius::panel);
               setColour(cr, hoverCyan.withAlpha(0.75));
               cairo_set_line_width(cr, 1);
               cairo_stroke(cr);
               // Accent under the icon column.
               cairo_rectangle(cr, 27, 12, 1, bubbleHeight - 24);
               setColour(cr, white.withAlpha(0.12));
               cairo_fill(cr);
             });
  // Gloss drawn over the text: light on the upper half, from the top.
  writeDrawn(out, "popup_small2\\popup_small_bg02_light.png", bubbleWidth, bubbleHeight,
             [](cairo_t* cr, const Rect&) {
               cairo_save(cr);
               roundedRect(cr, bubbleBody.inset(1), radius::panel - 1);
               cairo_clip(cr);
               const Rect upper{bubbleBody.x, bubbleBody.y, bubbleBody.w, bubbleBody.h * 0.45};
               cairo_rectangle(cr, upper.x, upper.y, upper.w, upper.h);
               fillVertical(cr, upper, white.withAlpha(0.16), white.withAlpha(0.0));
               cairo_new_path(cr);
               cairo_restore(cr);
               fadingLine(cr, bubbleBody.x + 10, bubbleBody.right() - 10, bubbleBody.y + 1,
                          white.withAlpha(0.5));
             });
}

void drawIcons(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "popup_small2\\temp_small_icon.png", 20, 28, [](cairo_t* cr, const Rect& r) {
    glow(cr, r.centreX(), 20, 10, fullOrange.withAlpha(0.35));
    icons::thermometer(cr, {0, 2, 20, 24}, hoverCyan);
  });
  writeDrawn(out, "popup_small2\\fan_small_icon.png", 20, 28, [](cairo_t* cr, const Rect& r) {
    glow(cr, r.centreX(), r.centreY(), 11, hoverCyan.withAlpha(0.3));
    icons::fan(cr, {1, 5, 18, 18}, hoverCyan);
  });
}

}  // namespace

void drawHintPictures(SkinOutput& out) {
  drawBubble(out);
  drawIcons(out);
}

}  // namespace skin
