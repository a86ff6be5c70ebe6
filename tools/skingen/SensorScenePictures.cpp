// The sensor scene around the board pictures: level buttons and tabs, hot-spots, the
// chassis level's case layers and the two fourth-level pages.
#include "BoardCatalog.h"
#include "BoardPainter.h"
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace skin {

namespace {

using IconDrawing = std::function<void(cairo_t*, const Rect&, const Colour&)>;

// ---------------------------------------------------------------------------------------
// Level buttons and tabs
// ---------------------------------------------------------------------------------------

// Level buttons stand at x 45, 122, 202, 282 and y 466: 72 x 34 fits between them and ends
// above the window's lower edge.
constexpr int levelButtonWidth = 72;
// From y 466 a button ends at 500; each state picture of a level button is exactly 72 x 34.
constexpr int levelButtonHeight = 34;
// Indexed by level number minus one; drawTab reads entries 0 to levelCount - 1, so levelCount may
// be at most 4. The gaps between lefts are 77, 80 and 80 px.
constexpr double levelButtonLefts[] = {45, 122, 202, 282};

// The tab window is 496 x 429 at (22, 76); its panel holds the level picture and ends at
// y 386, leaving the strip where the level buttons sit (y 390 in tab coordinates).
constexpr int tabWidth = 496;
// From y 76 the tab reaches 505, covering the button strip, which runs from 390 to 424 in tab
// coordinates.
constexpr int tabHeight = 429;
constexpr double tabPanelBottom = 386;
// Subtracting tabLeft and tabTop turns window positions into tab coordinates: the first button's x
// 45 becomes 23.
constexpr double tabLeft = 22;
constexpr double tabTop = 76;

// Draws one 72 x 34 picture per normal, hovered and pressed state through writeStates; the pressed
// state doubles as the checked look of the level being shown.
void drawLevelButton(SkinOutput& out, const std::string& stem, const char* label,
                     const IconDrawing& icon) {
  using namespace palette;
  writeStates(
      out, stem, levelButtonWidth, levelButtonHeight, {State::Normal, State::Over, State::Down},
      [&](cairo_t* cr, const Rect& r, State state) {
        const bool checked = state == State::Down;
        const Rect face = r.inset(1);
        roundedRect(cr, face, radius::control);
        if (checked)
          fillVertical(cr, face, graphite800, graphite700);
        else
          fillVertical(cr, face, state == State::Over ? graphite600 : graphite700, graphite850);
        // Drop the face path so the clip below is built from the rounded face alone.
        cairo_new_path(cr);
        // save and restore bound the clip, so the glows stay inside the face while the border and
        // icon after it are not clipped.
        cairo_save(cr);
        roundedRect(cr, face, radius::control);
        cairo_clip(cr);
        if (checked) glow(cr, face.centreX(), face.bottom(), 40, curveBlue.withAlpha(0.45));
        if (state == State::Over)
          glow(cr, face.centreX(), face.bottom(), 36, hoverCyan.withAlpha(0.25));
        cairo_restore(cr);
        // The half-pixel inset puts the 1 px border on pixel centres so it stays sharp.
        roundedRect(cr, face.inset(0.5), radius::control);
        setColour(cr, checked ? hoverCyan.withAlpha(0.9) : graphite950);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // Checked buttons also get a fading underline 3 px above the lower edge.
        if (checked) fadingLine(cr, 6, r.w - 6, r.h - 3, hoverCyan, 1.5);
        // One ink colour for icon and label: accent when checked, white when hovered, steel
        // otherwise.
        const Colour ink = checked ? hoverCyan : (state == State::Over ? white : steel);
        // The icon takes an 18 x 18 box at the left; the label is centred at x 49, midway between
        // the icon's right edge at 28 and x 70.
        icon(cr, {10, 8, 18, 18}, ink);
        text(cr, 49, 22, label, {11, true}, ink, Align::Centre);
      });
}

// Five buttons: levels 1 to 4 and a control button that reuses the L4 label with a gear icon.
void drawLevelButtons(SkinOutput& out) {
  drawLevelButton(
      out, "level_pic\\level1_button", "L1",
      [](cairo_t* cr, const Rect& b, const Colour& c) { icons::thermometer(cr, b, c); });
  drawLevelButton(out, "level_pic\\level2_button", "L2",
                  [](cairo_t* cr, const Rect& b, const Colour& c) { icons::fan(cr, b, c); });
  drawLevelButton(out, "level_pic\\level3_button", "L3",
                  [](cairo_t* cr, const Rect& b, const Colour& c) {
                    // A case outline with a fan: the chassis fans.
                    roundedRect(cr, b.inset(1), 2);
                    setColour(cr, c);
                    cairo_set_line_width(cr, 1.5);
                    cairo_stroke(cr);
                    icons::fan(cr, b.inset(4), c);
                  });
  drawLevelButton(out, "level_pic\\level4_button", "L4",
                  [](cairo_t* cr, const Rect& b, const Colour& c) {
                    // A clock: fans that keep running after shutdown.
                    cairo_arc(cr, b.centreX(), b.centreY(), b.w / 2 - 1, 0, 2 * M_PI);
                    setColour(cr, c);
                    cairo_set_line_width(cr, 1.6);
                    cairo_stroke(cr);
                    cairo_move_to(cr, b.centreX(), b.y + 4);
                    cairo_line_to(cr, b.centreX(), b.centreY());
                    cairo_line_to(cr, b.right() - 5, b.centreY() + 2);
                    cairo_stroke(cr);
                  });
  drawLevelButton(out, "level_pic\\control", "L4",
                  [](cairo_t* cr, const Rect& b, const Colour& c) { icons::gear(cr, b, c); });
}

// The tab picture joins the panel with the checked level button below it, like a folder
// tab; the other button places are outlined faintly.
void drawTab(SkinOutput& out, const std::string& name, int levelCount, int activeLevel) {
  using namespace palette;
  // Each tab picture is one body made of two shapes: the panel and a notch under the checked
  // button.
  writeDrawn(out, name, tabWidth, tabHeight, [&](cairo_t* cr, const Rect&) {
    const Rect panelRect{1, 1, tabWidth - 2, tabPanelBottom};
    // The notch reaches 4 px below the level button (at y 466 - 76 in tab coordinates).
    const double notchTop = tabPanelBottom - 10;
    // For activeLevel 1 the notch starts at x 122 - 22 - 4 = 96 and is 80 px wide; it runs from y
    // 376 to 376 + 52 = 428, 4 px past the button's bottom at 390 + 34 = 424.
    const Rect notch{levelButtonLefts[activeLevel] - tabLeft - 4, notchTop, levelButtonWidth + 8,
                     (466 - tabTop) + levelButtonHeight + 4 - notchTop};
    auto shape = [&] {
      roundedRect(cr, panelRect, radius::panel);
      roundedRect(cr, notch, radius::panel);
    };
    // With the winding rule the overlap of panel and notch fills as one body, where even-odd would
    // cut the overlap out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    shape();
    // The gradient spans the whole picture, so the notch carries on the panel's shading below it.
    fillVertical(cr, {0, 0, double(tabWidth), double(tabHeight)}, graphite900.withAlpha(0.9),
                 graphite950.withAlpha(0.95));
    cairo_new_path(cr);
    // Fine grid behind the board picture.
    cairo_save(cr);
    // Grid, glow and clip stay 2 px inside the panel edge; the notch gets no grid.
    roundedRect(cr, panelRect.inset(2), radius::panel);
    cairo_clip(cr);
    // Grid lines every 24 px from 12, in both directions.
    for (double x = 12; x < tabWidth; x += 24) {
      cairo_rectangle(cr, x, 0, 1, tabPanelBottom);
      setColour(cr, curveBlue.withAlpha(0.035));
      cairo_fill(cr);
    }
    for (double y = 12; y < tabPanelBottom; y += 24) {
      cairo_rectangle(cr, 0, y, tabWidth, 1);
      setColour(cr, curveBlue.withAlpha(0.035));
      cairo_fill(cr);
    }
    glow(cr, tabWidth / 2.0, tabPanelBottom, 260, deepBlue.withAlpha(0.3));
    cairo_restore(cr);
    // Rim: lit along the top, accent around the notch.
    roundedRect(cr, panelRect.inset(0.5), radius::panel);
    // The rim gradient runs over the full picture height, bright at the top, faint by 30 % and
    // moving toward the last stop below; the panel's border ends near y 387, about 90 % of the way
    // down.
    cairo_pattern_t* rim = cairo_pattern_create_linear(0, 0, 0, tabHeight);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(rim, 0.3, 1, 1, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(rim, 1, 0.16, 0.67, 1, 0.5);
    cairo_set_source(cr, rim);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_pattern_destroy(rim);
    // The notch gets its own accent outline, drawn over the panel rim.
    roundedRect(cr, notch.inset(0.5), radius::panel);
    setColour(cr, hoverCyan.withAlpha(0.5));
    cairo_stroke(cr);
    // Every other button place is outlined 2 px outside the button: for level 0 that is (21, 388),
    // 76 x 38. With levelCount 3 the fourth place gets no outline.
    for (int level = 0; level < levelCount; ++level) {
      if (level == activeLevel) continue;
      const Rect place{levelButtonLefts[level] - tabLeft - 2, 466 - tabTop - 2,
                       levelButtonWidth + 4.0, levelButtonHeight + 4.0};
      roundedRect(cr, place.inset(0.5), radius::control + 1);
      setColour(cr, white.withAlpha(0.05));
      cairo_stroke(cr);
    }
  });
}

// tab01 to tab03 are for three-level boards and tab11 to tab14 for four-level ones; each file
// shows a different level checked.
void drawTabs(SkinOutput& out) {
  for (int level = 0; level < 3; ++level)
    drawTab(out, "level_pic\\tab0" + std::to_string(level + 1) + "_up.png", 3, level);
  for (int level = 0; level < 4; ++level)
    drawTab(out, "level_pic\\tab1" + std::to_string(level + 1) + "_up.png", 4, level);
}

// ---------------------------------------------------------------------------------------
// Hot-spots
// ---------------------------------------------------------------------------------------

// Temperature hot-spots, 30 x 30 centred on the sensor: a quiet dot, a bright glow when
// hovered, a red pulse when the sensor is in warning.
void drawTemperatureSpots(SkinOutput& out) {
  using namespace board_geometry;
  using namespace palette;
  // Centre of the square picture; with a 30 px size that is 15, and the outer warning ring of
  // radius 11 plus half its 1.5 px line stays inside.
  const double c = hotSpotSize / 2.0;
  // Normal state: thin ring and white dot under a soft glow.
  writeDrawn(out, "sensor_mouse_over\\temp02_n.png", hotSpotSize, hotSpotSize,
             [&](cairo_t* cr, const Rect&) {
               glow(cr, c, c, 9, hoverCyan.withAlpha(0.35));
               cairo_arc(cr, c, c, 5.5, 0, 2 * M_PI);
               setColour(cr, hoverCyan.withAlpha(0.8));
               cairo_set_line_width(cr, 1.2);
               cairo_stroke(cr);
               cairo_arc(cr, c, c, 2.2, 0, 2 * M_PI);
               setColour(cr, white);
               cairo_fill(cr);
             });
  writeDrawn(out, "sensor_mouse_over\\temp02_o.png", hotSpotSize, hotSpotSize,
             [&](cairo_t* cr, const Rect&) {
               glow(cr, c, c, 15, hoverCyan.withAlpha(0.75));
               cairo_arc(cr, c, c, 9, 0, 2 * M_PI);
               setColour(cr, white);
               cairo_set_line_width(cr, 1.5);
               cairo_stroke(cr);
               cairo_arc(cr, c, c, 3.5, 0, 2 * M_PI);
               setColour(cr, white);
               cairo_fill(cr);
             });
  // Warning state: the loop strokes an inner ring at full strength and an outer ring at half,
  // picked by r < 8.
  writeDrawn(out, "sensor_mouse_over\\temp02_w.png", hotSpotSize, hotSpotSize,
             [&](cairo_t* cr, const Rect&) {
               glow(cr, c, c, 15, ledRedGlow.withAlpha(0.85));
               for (const double r : {7.0, 11.0}) {
                 cairo_arc(cr, c, c, r, 0, 2 * M_PI);
                 setColour(cr, ledRed.withAlpha(r < 8 ? 1.0 : 0.5));
                 cairo_set_line_width(cr, 1.5);
                 cairo_stroke(cr);
               }
               cairo_arc(cr, c, c, 3.5, 0, 2 * M_PI);
               setColour(cr, rgb(0xFFE0DC));
               cairo_fill(cr);
             });
}

// A fan header lit up: 46 x 24, centred on the header.
void headerHighlight(cairo_t* cr, const Rect& r) {
  using namespace palette;
  // r is the whole picture, 46 x 24 or 44 x 22 depending on the caller, so everything is placed
  // from its centre.
  glow(cr, r.centreX(), r.centreY(), 24, hoverCyan.withAlpha(0.55));
  // The pill is inset 3 px and its radius is half its height, giving fully round ends.
  const Rect pill = r.inset(3);
  roundedRect(cr, pill, pill.h / 2);
  setColour(cr, hoverCyan.withAlpha(0.18));
  cairo_fill_preserve(cr);
  setColour(cr, hoverCyan);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  const Rect housing{r.centreX() - 9, r.centreY() - 4, 18, 8};
  cairo_rectangle(cr, housing.x, housing.y, housing.w, housing.h);
  setColour(cr, white);
  cairo_fill(cr);
  // Four pins 3.8 px apart; the last ends at 2 + 3 * 3.8 + 2 = 15.4 px of the 18 px housing.
  for (int i = 0; i < 4; ++i) {
    cairo_rectangle(cr, housing.x + 2 + i * 3.8, housing.y + 2.5, 2, 3);
    setColour(cr, rgb(0xC89B3C));
    cairo_fill(cr);
  }
}

// ---------------------------------------------------------------------------------------
// Chassis level: the case (layer b) over the board on its tray (layer a), the fans and
// their header (layer c). The header hot-spot sits at (55, 117), 46 x 24: centre (78, 129).
// ---------------------------------------------------------------------------------------

const Point chassisHeader{78, 129};
// Spans x 16 to 434 and y 8 to 364 in the level picture.
const Rect caseOutline{16, 8, 418, 356};
// Each entry is a fan centre and the size passed to paintFan; cables leave from the top of each
// fan, at centre.y minus half that size.
const std::vector<std::pair<Point, double>> chassisFans = {
    {{58, 206}, 62}, {{58, 280}, 62}, {{392, 250}, 52}};

void drawCaseLayer(SkinOutput& out) {
  using namespace palette;
  // Layer b of the chassis level, at the board picture size so the stacked layers line up.
  writeDrawn(out, "level_pic\\l003_b.png", board_geometry::levelWidth, board_geometry::levelHeight,
             [](cairo_t* cr, const Rect&) {
               // Steel walls, about 8 px thick, with the interior left clear for the board.
               cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
               // With even-odd, this outline and the 8 px inset one form a ring, leaving the
               // inside transparent so the layer below shows through.
               roundedRect(cr, caseOutline, 10);
               roundedRect(cr, caseOutline.inset(8), 6);
               fillVertical(cr, caseOutline, rgb(0x59626C), rgb(0x2A3037));
               cairo_new_path(cr);
               roundedRect(cr, caseOutline.inset(0.5), 10);
               setColour(cr, graphite950);
               cairo_set_line_width(cr, 1);
               cairo_stroke(cr);
               fadingLine(cr, caseOutline.x + 20, caseOutline.right() - 20, caseOutline.y + 1,
                          white.withAlpha(0.45));
               // Front bezel on the left.
               const Rect bezel{caseOutline.x + 8, caseOutline.y + 8, 14, caseOutline.h - 16};
               // The bezel sits just inside the left wall, with a status light 20 px below its
               // top.
               cairo_rectangle(cr, bezel.x, bezel.y, bezel.w, bezel.h);
               fillVertical(cr, bezel, graphite600, graphite800);
               cairo_new_path(cr);
               cairo_arc(cr, bezel.centreX(), bezel.y + 20, 3.5, 0, 2 * M_PI);
               setColour(cr, hoverCyan);
               cairo_fill(cr);
               // Power supply at the bottom right, drive cage at the bottom middle.
               const Rect psu{250, 292, 170, 56};
               roundedRect(cr, psu, 4);
               fillVertical(cr, psu, graphite600, graphite850);
               cairo_new_path(cr);
               // Vent slots every 6 px across the power supply, stopping 10 px short of each end.
               for (double x = psu.x + 10; x < psu.right() - 10; x += 6) {
                 cairo_rectangle(cr, x, psu.y + 14, 2, psu.h - 28);
                 setColour(cr, graphite950.withAlpha(0.7));
                 cairo_fill(cr);
               }
               const Rect cage{120, 262, 96, 86};
               roundedRect(cr, cage.inset(0.5), 3);
               setColour(cr, steel.withAlpha(0.7));
               cairo_set_line_width(cr, 1.5);
               cairo_stroke(cr);
               // Three bays 26 px apart; the last ends at 8 + 52 + 18 = 78 px of the cage's 86 px.
               for (int i = 0; i < 3; ++i) {
                 const Rect drive{cage.x + 6, cage.y + 8 + i * 26, cage.w - 12, 18};
                 roundedRect(cr, drive, 2);
                 fillVertical(cr, drive, rgb(0x49525C), rgb(0x2A3037));
                 cairo_new_path(cr);
               }
               // Rear exhaust grille beside the board's I/O edge.
               for (double y = 40; y < 200; y += 8) {
                 // 4 px squares every 8 px from y 40 to 192, at x 427 to 431, inside the right
                 // wall that runs from 426 to 434.
                 cairo_rectangle(cr, caseOutline.right() - 7, y, 4, 4);
                 setColour(cr, graphite950);
                 cairo_fill(cr);
               }
             });
}

void drawFanLayer(SkinOutput& out) {
  using namespace palette;
  writeDrawn(
      out, "level_pic\\l003_c.png", board_geometry::levelWidth, board_geometry::levelHeight,
      [](cairo_t* cr, const Rect&) {
        // Cables from every fan to the chassis fan header.
        for (const auto& [centre, diameter] : chassisFans) {
          // Each cable is stroked twice along the same curve, 3 px dark and then 1 px lighter on
          // top, from the fan's top edge to the header's centre.
          cairo_move_to(cr, centre.x, centre.y - diameter / 2);
          cairo_curve_to(cr, centre.x, chassisHeader.y + 40, chassisHeader.x + 30,
                         chassisHeader.y + 10, chassisHeader.x, chassisHeader.y);
          setColour(cr, graphite950.withAlpha(0.9));
          cairo_set_line_width(cr, 3);
          cairo_stroke(cr);
          cairo_move_to(cr, centre.x, centre.y - diameter / 2);
          cairo_curve_to(cr, centre.x, chassisHeader.y + 40, chassisHeader.x + 30,
                         chassisHeader.y + 10, chassisHeader.x, chassisHeader.y);
          setColour(cr, steel.withAlpha(0.5));
          cairo_set_line_width(cr, 1);
          cairo_stroke(cr);
        }
        // Fans are painted after the cables so they cover the cable ends, and the header after
        // both so the cables end under it.
        for (const auto& [centre, diameter] : chassisFans)
          paintFan(cr, centre, diameter, curveBlue);
        // The header block the hot-spot lights up.
        const Rect header{chassisHeader.x - 16, chassisHeader.y - 7, 32, 14};
        // The 32 x 14 block is centred on chassisHeader, the same point the 46 x 24 hot-spot
        // picture is centred on.
        roundedRect(cr, header, 2);
        fillVertical(cr, header, rgb(0xE4E6E8), rgb(0xA9AEB3));
        cairo_new_path(cr);
        for (int i = 0; i < 4; ++i) {
          cairo_rectangle(cr, header.x + 5 + i * 6, header.y + 4, 3, 6);
          setColour(cr, rgb(0x8C6A26));
          cairo_fill(cr);
        }
        text(cr, chassisHeader.x, header.y - 5, "CHA_FAN", {9, true}, textGrey, Align::Centre);
      });
  // The chassis header's hot-spot picture, lit by headerHighlight.
  writeDrawn(out, "sensor_mouse_over\\l003_d.png", 46, 24,
             [](cairo_t* cr, const Rect& r) { headerHighlight(cr, r); });
}

// ---------------------------------------------------------------------------------------
// Fourth levels: the picture fills the tab (at x 0, y 13 of the visible window), 496 x 373,
// with the settings column from x 252 (title at y 27, slider at 62, text from 112).
// ---------------------------------------------------------------------------------------

constexpr int pageWidth = 496;
constexpr int pageHeight = 373;

void settingsColumn(cairo_t* cr) {
  using namespace palette;
  // The column spans x 240 to 486 and y 10 to 340; the line at y 50 divides the title at 27 from
  // the slider at 62.
  const Rect column{240, 10, 246, 330};
  roundedRect(cr, column, radius::panel);
  fillVertical(cr, column, graphite800.withAlpha(0.9), graphite900.withAlpha(0.9));
  cairo_new_path(cr);
  roundedRect(cr, column.inset(0.5), radius::panel);
  setColour(cr, white.withAlpha(0.08));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  fadingLine(cr, column.x + 8, column.right() - 8, 50, hoverCyan.withAlpha(0.5));
}

void drawOvertimePage(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "level_pic\\l004.png", pageWidth, pageHeight, [](cairo_t* cr, const Rect&) {
    settingsColumn(cr);
    // A fan that keeps turning past the power-off mark on a clock face.
    const Point c{122, 170};
    glow(cr, c.x, c.y, 120, deepBlue.withAlpha(0.5));
    cairo_arc(cr, c.x, c.y, 92, 0, 2 * M_PI);
    setColour(cr, graphite950.withAlpha(0.8));
    cairo_fill_preserve(cr);
    setColour(cr, steel.withAlpha(0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int i = 0; i < 12; ++i) {
      // Angle 0 is 12 o'clock and grows clockwise, since y grows downward; every third tick, at
      // 12, 3, 6 and 9, is brighter and thicker.
      const double a = i * M_PI / 6;
      cairo_move_to(cr, c.x + 80 * std::sin(a), c.y - 80 * std::cos(a));
      cairo_line_to(cr, c.x + 88 * std::sin(a), c.y - 88 * std::cos(a));
      setColour(cr, white.withAlpha(i % 3 == 0 ? 0.7 : 0.3));
      cairo_set_line_width(cr, i % 3 == 0 ? 2.5 : 1.2);
      cairo_stroke(cr);
    }
    // The overtime arc: from 12 to about 4 o'clock, in the accent.
    cairo_arc(cr, c.x, c.y, 72, -M_PI / 2, M_PI / 6);
    // Cairo measures the arc's angles from 3 o'clock clockwise, so -π/2 is 12 o'clock and π/6 is
    // one hour past 3.
    setColour(cr, hoverCyan);
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    paintFan(cr, c, 92, hoverCyan);
    // Power symbol at 12 o'clock.
    const Point p{c.x, c.y - 110};
    // The power symbol sits 110 px above the centre, 18 px clear of the dial's edge; its arc
    // leaves a 1.2 rad gap at the top for the vertical stroke drawn next.
    cairo_arc(cr, p.x, p.y, 9, -M_PI / 2 + 0.6, 3 * M_PI / 2 - 0.6);
    setColour(cr, white);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, p.x, p.y - 11);
    cairo_line_to(cr, p.x, p.y - 2);
    cairo_stroke(cr);
  });
}

// The third-fan page shows the corner of the board with the CHA_FAN4 header; its hot-spot
// sits at (20, 95), 46 x 24: the header's centre is (43, 107).
void drawThirdFanPage(SkinOutput& out) {
  using namespace palette;
  // Used both in the page and for the hot-spot at (20, 95), 46 x 24: 20 + 23 = 43 and 95 + 12 =
  // 107.
  const Point header{43, 107};
  writeDrawn(out, "level_pic\\l004_vkaR2.0.png", pageWidth, pageHeight,
             [&](cairo_t* cr, const Rect&) {
               settingsColumn(cr);
               // A corner of the board, enlarged.
               const Rect pcb{8, 30, 220, 300};
               // The shadow is laid before the board piece is filled, so it shows only around the
               // edges.
               softShadow(cr, pcb, 8, 6, 0.8);
               roundedRect(cr, pcb, 8);
               fillVertical(cr, pcb, rgb(0x1A2229).mix(white, 0.06), rgb(0x12181D));
               cairo_new_path(cr);
               // Nine faint traces 14 px apart, each running right and then bending 20 px upward.
               for (int i = 0; i < 9; ++i) {
                 cairo_move_to(cr, pcb.x + 20, pcb.y + 150 + i * 14);
                 cairo_line_to(cr, pcb.x + 120 + i * 8, pcb.y + 150 + i * 14);
                 cairo_line_to(cr, pcb.x + 140 + i * 8, pcb.y + 130 + i * 14);
                 setColour(cr, curveBlue.withAlpha(0.08));
                 cairo_set_line_width(cr, 1);
                 cairo_stroke(cr);
               }
               cairo_rectangle(cr, 150, 60, 10, 250);
               setColour(cr, rgb(0x1D2126));
               cairo_fill(cr);
               cairo_rectangle(cr, 100, 160, 10, 150);
               cairo_fill(cr);
               // A 24 x 10 housing centred on the header, with four pins 5 px apart.
               const Rect housing{header.x - 12, header.y - 5, 24, 10};
               cairo_rectangle(cr, housing.x, housing.y, housing.w, housing.h);
               setColour(cr, rgb(0xE4E6E8));
               cairo_fill(cr);
               for (int i = 0; i < 4; ++i) {
                 cairo_rectangle(cr, housing.x + 3 + i * 5, housing.y + 3, 3, 4);
                 setColour(cr, rgb(0xC89B3C));
                 cairo_fill(cr);
               }
               text(cr, header.x, housing.y - 6, "CHA_FAN4", {9, true}, white.withAlpha(0.7),
                    Align::Centre);
               // The fan on that header.
               cairo_move_to(cr, header.x, housing.bottom());
               // The cable leaves the housing's bottom edge and curves down to the fan painted
               // below it.
               cairo_curve_to(cr, header.x, 200, 60, 220, 70, 250);
               setColour(cr, graphite950);
               cairo_set_line_width(cr, 3);
               cairo_stroke(cr);
               paintFan(cr, {70, 270}, 70, hoverCyan);
             });
  // The same highlight as the chassis header at 46 x 24; the generic header picture after it is 44
  // x 22, where the pill shrinks to 38 x 16 while the glow and housing keep their fixed sizes.
  writeDrawn(out, "sensor_mouse_over\\CHA_FAN4_o.png", 46, 24,
             [](cairo_t* cr, const Rect& r) { headerHighlight(cr, r); });
  // The fan headers of the generic board, one header pitch wide so neighbours never overlap.
  writeDrawn(out, "sensor_mouse_over\\fan_header_o.png", 44, 22,
             [](cairo_t* cr, const Rect& r) { headerHighlight(cr, r); });
}

// Profile radio buttons of the third-fan page: 18 x 18, left of labels that start 27 px on.
void drawRadioButtons(SkinOutput& out) {
  using namespace palette;
  // One entry per picture: whether the button is selected and whether the pointer is over it.
  struct Look {
    const char* name;
    bool checked;
    bool hovered;
  };
  for (const Look look : {Look{"radio_button\\radio_n.png", false, false},
                          Look{"radio_button\\radio_o.png", false, true},
                          Look{"radio_button\\radio_d.png", true, false},
                          Look{"radio_button\\radio_d_o.png", true, true}}) {
    // c is 9, the centre of the 18 px square.
    writeDrawn(out, look.name, 18, 18, [&](cairo_t* cr, const Rect& r) {
      const double c = r.w / 2;
      if (look.hovered) glow(cr, c, c, 9, hoverCyan.withAlpha(0.4));
      // The circle path is filled with a gradient laid over the whole square, so only the disc
      // takes the dark-to-light fill.
      cairo_arc(cr, c, c, 7, 0, 2 * M_PI);
      fillVertical(cr, r, graphite950, graphite700);
      cairo_new_path(cr);
      cairo_arc(cr, c, c, 7, 0, 2 * M_PI);
      // The ring turns accent when hovered or checked; checked also adds a glow and a white dot.
      setColour(cr, look.hovered || look.checked ? hoverCyan : steel);
      cairo_set_line_width(cr, 1.2);
      cairo_stroke(cr);
      if (look.checked) {
        glow(cr, c, c, 7, hoverCyan.withAlpha(0.6));
        cairo_arc(cr, c, c, 3.5, 0, 2 * M_PI);
        setColour(cr, white);
        cairo_fill(cr);
      }
    });
  }
}

}  // namespace

// Writes the whole group by calling each helper once; each helper writes its own set of files.
void drawSensorScenePictures(SkinOutput& out) {
  drawLevelButtons(out);
  drawTabs(out);
  drawTemperatureSpots(out);
  drawCaseLayer(out);
  drawFanLayer(out);
  drawOvertimePage(out);
  drawThirdFanPage(out);
  drawRadioButtons(out);
}

}  // namespace skin
