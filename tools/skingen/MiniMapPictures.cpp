// The mini-map marker. The board pictures of the mini-map are drawn with the boards.
#include "DrawingKit.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>

namespace skin {

void drawMiniMapPictures(SkinOutput& out) {
  using namespace palette;
  // 18 x 18, placed by its top-left corner: the model store's spots are the sensor
  // positions minus 9, so the cross hairs meet on the sensor.
  writeDrawn(out, "fan_control\\target_01.png", 18, 18, [](cairo_t* cr, const Rect& r) {
    const double c = r.w / 2;
    glow(cr, c, c, 9, hoverCyan.withAlpha(0.6));
    cairo_arc(cr, c, c, 5.5, 0, 2 * M_PI);
    setColour(cr, white);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (const double sign : {-1.0, 1.0}) {
      cairo_move_to(cr, c + sign * 9, c);
      cairo_line_to(cr, c + sign * 6, c);
      cairo_move_to(cr, c, c + sign * 9);
      cairo_line_to(cr, c, c + sign * 6);
    }
    setColour(cr, hoverCyan);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, 1.5, 0, 2 * M_PI);
    setColour(cr, hoverCyan);
    cairo_fill(cr);
  });
}

}  // namespace skin
