// Board pictures: for every board of the catalog its level pictures, chassis layer,
// mini-map and name banner, the generic pictures for unlisted boards, and the fan hover
// pictures of each board family.
#include "BoardCatalog.h"
#include "outside/sensorroles/GenericBoardSpots.h"
#include "BoardPainter.h"
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <string>

namespace skin {

namespace {

using namespace board_geometry;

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
// y 76): 300 x 30, or wider.
void writeBanner(SkinOutput& out, const std::string& name, const std::string& title,
                 const Colour& accent, int width = 300) {
  using namespace palette;
  writeDrawn(out, name, width, 30, [&](cairo_t* cr, const Rect& r) {
    fadingLine(cr, 0, r.w, r.h - 3, accent.withAlpha(0.7));
    glow(cr, r.centreX(), r.h - 3, 60, accent.withAlpha(0.18));
    const Font font{15, true};
    text(cr, r.centreX(), 20, title, font, rgb(0x000000).withAlpha(0.6), Align::Centre);
    text(cr, r.centreX(), 19, title, font, white, Align::Centre);
  });
}

// The generic board: plain parts with their names printed beside them, so it reads as a
// sketch of a board rather than a model.
void paintGenericBoard(cairo_t* cr, const BoardDesign& b) {
  using sensorroles::SensorRole;
  paintBoard(cr, b, BoardDetail::Simple);
  const Font font{8, true};
  const Colour ink = palette::white.withAlpha(0.45);
  // Names sit under their spot, except where a part lies there: memory under its slots, the
  // regulators and the PCIe slot above theirs, the chipset above it, clear of the fan headers'
  // names.
  auto nameOffset = [](SensorRole role) {
    switch (role) {
      case SensorRole::Memory:
        return 106;
      case SensorRole::Vrm:
        return -14;
      case SensorRole::Pcie:
        return -14;
      case SensorRole::Chipset:
        return -30;
      default:
        return 28;
    }
  };
  for (const SensorRole role : sensorroles::kTemperatureRoles) {
    const sensorroles::SpotCentre c = sensorroles::GenericBoardSpot(role);
    text(cr, c.x, c.y + nameOffset(role), std::string(sensorroles::RoleName(role)), font, ink,
         Align::Centre);
  }
  const Rect& o = b.outline;
  text(cr, o.x + 22, o.bottom() - 8, b.silkscreen, {9, true}, ink);
}

// The fan headers' names above them, on the bare board and under the cover alike: "CPU_FAN",
// "CHA1" to "CHA6", "PUMP".
void paintGenericHeaderNames(cairo_t* cr) {
  const Font font{7, true};
  const Colour ink = palette::white.withAlpha(0.55);
  auto name = [&](sensorroles::SpotCentre c, const std::string& label) {
    text(cr, c.x, c.y - 10, label, font, ink, Align::Centre);
  };
  name(sensorroles::GenericCpuFanHeader(), "CPU_FAN");
  for (int n = 1; n <= sensorroles::kGenericChassisFanHeaders; ++n)
    name(sensorroles::GenericChassisFanHeader(n), "CHA" + std::to_string(n));
  name(sensorroles::GenericBoardSpot(sensorroles::SensorRole::Pump), "PUMP");
}

void writeGenericPictures(SkinOutput& out, const BoardDesign& b) {
  writeDrawn(out, "level_pic\\l001.png", levelWidth, levelHeight, [&](cairo_t* cr, const Rect&) {
    paintGenericBoard(cr, b);
    paintGenericHeaderNames(cr);
  });
  writeDrawn(out, "level_pic\\l002.png", levelWidth, levelHeight, [&](cairo_t* cr, const Rect&) {
    paintCoveredBoard(cr, b);
    paintGenericHeaderNames(cr);
  });
  writeDrawn(out, "level_pic\\l003_a.png", levelWidth, levelHeight,
             [&](cairo_t* cr, const Rect&) { paintBoardOnTray(cr, b); });
}

// The notice that stands in for a page with nothing to show (no sensor chips, no fan outputs):
// a raised graphite panel with an accent rule under its title line.
void writeNoticePanel(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "notice_panel.png", 440, 330, [&](cairo_t* cr, const Rect& r) {
    const Rect panel = r.inset(6);
    softShadow(cr, panel, 8, 4, 0.7);
    roundedRect(cr, panel, 8);
    fillVertical(cr, panel, graphite700, graphite900);
    cairo_new_path(cr);
    roundedRect(cr, panel.inset(0.5), 8);
    setColour(cr, curveBlue.withAlpha(0.55));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    fadingLine(cr, panel.x + 16, panel.right() - 16, panel.y + 40, curveBlue.withAlpha(0.7));
    icons::thermometer(cr, {panel.x + 16, panel.y + 10, 22, 22}, curveBlue);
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
  writeGenericPictures(out, generic);
  writeMiniMap(out, generic, "fan_control\\small_mb01.png");
  writeBanner(out, "model_name\\model_vkd.png", "VANTARA", generic.accent);
  // The generic board's banner carries no name: the program writes the board's own on it, so
  // it spans the whole board area to leave room for long names.
  writeBanner(out, "model_name\\model_generic.png", "", generic.accent, 480);

  writeNoticePanel(out);

  writeFanHover(out, "sensor_mouse_over\\cpu_fan_o.png", cpuRing, FanMark::Round);
  writeFanHover(out, "sensor_mouse_over\\fan_o.png", coverRing, FanMark::Round);
  writeFanHover(out, "model\\VKB\\cpu_fan_o.png", cpuRing, FanMark::Square);
  writeFanHover(out, "model\\VKB\\fan_o.png", coverRing, FanMark::Square);
  writeFanHover(out, "model\\VKC\\cpu_fan_o.png", cpuRing, FanMark::Hexagon);
  writeFanHover(out, "model\\VKC\\fan_02_o.png", coverRing, FanMark::Hexagon);
  writeFanHover(out, "model\\VKC\\fan_o.png", coverRing, FanMark::Hexagon);
}

}  // namespace skin
