// Board pictures: for every board of the catalog its level pictures, chassis layer,
// mini-map and name banner, the generic pictures for unlisted boards, and the fan hover
// pictures of each board family.
#include "BoardCatalog.h"
#include "BoardPainter.h"
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <string>

namespace skin {

namespace {

using namespace boardGeometry;

void writeLevelPictures(SkinOutput& out, const BoardDesign& b, const std::string& l001,
                        const std::string& l002, const std::string& chassisLayer) {
  writeDrawn(out, l001, levelWidth, levelHeight,
             [&](cairo_t* cr, const Rect&) { paintBoard(cr, b, BoardDetail::Full); });
  writeDrawn(out, l002, levelWidth, levelHeight,
             [&](cairo_t* cr, const Rect&) { paintCoveredBoard(cr, b); });
  writeDrawn(out, chassisLayer, levelWidth, levelHeight,
             [&](cairo_t* cr, const Rect&) { paintBoardOnTray(cr, b); });
}

// The mini-map shows the level picture at 0.4 scale, so a sensor at (x, y) on the level
// picture sits at (0.4 x, 0.4 y) here.
void writeMiniMap(SkinOutput& out, const BoardDesign& b, const std::string& name) {
  writeDrawn(out, name, miniWidth, miniHeight, [&](cairo_t* cr, const Rect&) {
    cairo_scale(cr, miniScale, miniScale);
    paintBoard(cr, b, BoardDetail::Simple);
  });
}

// Name banner above the tab (top 44, centred over the 496 px board area; the tab starts at
// y 76): 300 x 30.
void writeBanner(SkinOutput& out, const std::string& name, const std::string& title,
                 const Colour& accent) {
  using namespace palette;
  writeDrawn(out, name, 300, 30, [&](cairo_t* cr, const Rect& r) {
    fadingLine(cr, 0, r.w, r.h - 3, accent.withAlpha(0.7));
    glow(cr, r.centreX(), r.h - 3, 60, accent.withAlpha(0.18));
    const Font font{15, true};
    text(cr, r.centreX(), 20, title, font, rgb(0x000000).withAlpha(0.6), Align::Centre);
    text(cr, r.centreX(), 19, title, font, white, Align::Centre);
  });
}

// Fan hover pictures are centred on the fan: 90 x 176 with the fan at (45, 88). The tall
// frame marks the column of air the fan moves; each family has its own frame shape.
enum class FanMark { Round, Square, Hexagon };

void fanHover(cairo_t* cr, double ringRadius, FanMark mark) {
  using namespace palette;
  const double cx = fanSpotWidth / 2.0, cy = fanSpotHeight / 2.0;
  glow(cr, cx, cy, ringRadius + 16, hoverCyan.withAlpha(0.45));
  // Airflow arrows above and below the fan.
  for (const double dir : {-1.0, 1.0}) {
    for (int i = 0; i < 2; ++i) {
      const double y = cy + dir * (ringRadius + 14 + i * 16);
      cairo_move_to(cr, cx - 8, y - dir * 4);
      cairo_line_to(cr, cx, y + dir * 3);
      cairo_line_to(cr, cx + 8, y - dir * 4);
      setColour(cr, hoverCyan.withAlpha(0.8 - i * 0.35));
      cairo_set_line_width(cr, 2);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      cairo_stroke(cr);
    }
  }
  switch (mark) {
    case FanMark::Round:
      cairo_arc(cr, cx, cy, ringRadius, 0, 2 * M_PI);
      break;
    case FanMark::Square:
      roundedRect(cr, {cx - ringRadius, cy - ringRadius, 2 * ringRadius, 2 * ringRadius}, 6);
      break;
    case FanMark::Hexagon:
      for (int i = 0; i < 6; ++i) {
        const double a = M_PI / 6 + i * M_PI / 3;
        const double x = cx + ringRadius * std::cos(a), y = cy + ringRadius * std::sin(a);
        if (i == 0)
          cairo_move_to(cr, x, y);
        else
          cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      break;
  }
  setColour(cr, hoverCyan.withAlpha(0.14));
  cairo_fill_preserve(cr);
  setColour(cr, hoverCyan);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  icons::fan(cr,
             {cx - ringRadius * 0.55, cy - ringRadius * 0.55, ringRadius * 1.1, ringRadius * 1.1},
             white, 0.4);
}

void writeFanHover(SkinOutput& out, const std::string& name, double ringRadius, FanMark mark) {
  writeDrawn(out, name, fanSpotWidth, fanSpotHeight,
             [&](cairo_t* cr, const Rect&) { fanHover(cr, ringRadius, mark); });
}

// The CPU cooler is larger than the cover fans, so its ring is wider.
constexpr double cpuRing = 40;
constexpr double coverRing = 24;

}  // namespace

void drawBoardPictures(SkinOutput& out) {
  for (const BoardDesign& b : boardCatalog()) {
    const std::string folder = "model\\" + b.modelName + "\\";
    writeLevelPictures(out, b, folder + "l001.png", folder + "l002.png", folder + "l003_mb.png");
    writeMiniMap(out, b, folder + "small_mb.png");
    writeBanner(out, folder + "model.png", b.productName, b.accent);
  }
  const BoardDesign& generic = genericBoard();
  writeLevelPictures(out, generic, "level_pic\\l001.png", "level_pic\\l002.png",
                     "level_pic\\l003_a.png");
  writeMiniMap(out, generic, "fan_control\\small_mb01.png");
  writeBanner(out, "model_name\\model_vkd.png", "VANTARA", generic.accent);

  writeFanHover(out, "sensor_mouse_over\\cpu_fan_o.png", cpuRing, FanMark::Round);
  writeFanHover(out, "sensor_mouse_over\\fan_o.png", coverRing, FanMark::Round);
  writeFanHover(out, "model\\VKB\\cpu_fan_o.png", cpuRing, FanMark::Square);
  writeFanHover(out, "model\\VKB\\fan_o.png", coverRing, FanMark::Square);
  writeFanHover(out, "model\\VKC\\cpu_fan_o.png", cpuRing, FanMark::Hexagon);
  writeFanHover(out, "model\\VKC\\fan_02_o.png", coverRing, FanMark::Hexagon);
  writeFanHover(out, "model\\VKC\\fan_o.png", coverRing, FanMark::Hexagon);
}

}  // namespace skin
