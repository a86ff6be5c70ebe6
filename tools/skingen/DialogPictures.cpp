// The shared push button and the two small dialogs (fan rename, fan position).
#include "DrawingKit.h"
#include "Icons.h"
#include "Screens.h"
#include "SkinOutput.h"

#include <cmath>
#include <functional>
#include <string>

namespace skin {

namespace {

// "button\button01": the action buttons stand 100 px apart (x 160, 260, 360, 460 at y 490,
// 311 and 411 at y 426), so they are 90 x 28 and end by y 518.
void drawPushButton(SkinOutput& out) {
  writeStates(
      out, "button\\button01", 90, 28,
      {State::Normal, State::Over, State::Down, State::Unavailable},
      [](cairo_t* cr, const Rect& r, State state) { buttonFace(cr, r, radius::control, state); });
}

// The dialogs are plain windows without per-pixel alpha, so their pictures are opaque to
// the edge; the rounded rim is drawn inside.
void dialogFrame(cairo_t* cr, const Rect& r) {
  using namespace palette;
  const Rect body = r;
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  fillVertical(cr, body, graphite700, graphite900);
  cairo_new_path(cr);
  glow(cr, body.x + 60, body.y, 200, deepBlue.withAlpha(0.35));
  cairo_rectangle(cr, 0.5, 0.5, r.w - 1, r.h - 1);
  setColour(cr, graphite950);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  roundedRect(cr, body.inset(2.5), radius::panel);
  cairo_pattern_t* rim = cairo_pattern_create_linear(0, body.y, 0, body.bottom());
  cairo_pattern_add_color_stop_rgba(rim, 0, 0.3, 0.8, 1, 0.45);
  cairo_pattern_add_color_stop_rgba(rim, 0.3, 1, 1, 1, 0.04);
  cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.04);
  cairo_set_source(cr, rim);
  cairo_stroke(cr);
  cairo_pattern_destroy(rim);
  // Header strip with a small fan mark.
  icons::fan(cr, {body.x + 12, body.y + 12, 14, 14}, hoverCyan);
  fadingLine(cr, body.x, body.right(), body.y + 34, hoverCyan.withAlpha(0.4));
}

// Rename dialog: Save at (179, 124) 90 x 28 ends at x 269 and y 152, so 300 x 170.
// Position dialog: Save at (517, 258) ends at x 607 and y 286, so 640 x 300.
void drawDialogBackgrounds(SkinOutput& out) {
  writeDrawn(out, "rename\\rename_bg03.png", 300, 170,
             [](cairo_t* cr, const Rect& r) { dialogFrame(cr, r); });
  writeDrawn(out, "rename\\rename_bg04.png", 640, 300, [](cairo_t* cr, const Rect& r) {
    dialogFrame(cr, r);
    // Separator between the text field row and the position buttons (top 95).
    fadingLine(cr, 20, r.w - 20, 88, palette::white.withAlpha(0.08));
  });
}

// The text box frames the edit field: (37, 70) 120 x 18 in the rename dialog and (25, 62)
// 135 x 17 in the position dialog, 3 px inside the box, so 144 x 24.
void drawTextBox(SkinOutput& out) {
  using namespace palette;
  writeDrawn(out, "rename\\text_box03.png", 144, 24, [](cairo_t* cr, const Rect& r) {
    const Rect box = r.inset(0.5);
    roundedRect(cr, box, 3);
    setColour(cr, rgb(0x000000));
    cairo_fill_preserve(cr);
    setColour(cr, curveBlue.withAlpha(0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    fadingLine(cr, 4, r.w - 4, r.h - 2, hoverCyan.withAlpha(0.35));
  });
}

// A small PC case seen from the front-left, with one side of it marked.
enum class CaseSide { Front, Back, Side, Top, Bottom };

void caseDrawing(cairo_t* cr, const Rect& r, CaseSide side, const Colour& mark,
                 const Colour& line) {
  cairo_save(cr);
  // Front face and a receding side give the box depth.
  const Rect front{r.x + 22, r.y + 26, 40, 62};
  const double depth = 24;
  auto quad = [&](double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                  double y3) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_line_to(cr, x2, y2);
    cairo_line_to(cr, x3, y3);
    cairo_close_path(cr);
  };
  const double fx = front.x, fy = front.y, fr = front.right(), fb = front.bottom();
  auto faceFront = [&] { cairo_rectangle(cr, fx, fy, front.w, front.h); };
  auto faceSide = [&] {
    quad(fr, fy, fr + depth, fy - depth * 0.6, fr + depth, fb - depth * 0.6, fr, fb);
  };
  auto faceTop = [&] {
    quad(fx, fy, fx + depth, fy - depth * 0.6, fr + depth, fy - depth * 0.6, fr, fy);
  };
  // The marked face glows; back and bottom are hidden faces, drawn dashed.
  auto fillMark = [&](const std::function<void()>& face) {
    face();
    setColour(cr, mark.withAlpha(0.35));
    cairo_fill_preserve(cr);
    setColour(cr, mark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  };
  faceFront();
  faceSide();
  faceTop();
  setColour(cr, line.withAlpha(0.08));
  cairo_fill(cr);
  faceFront();
  faceSide();
  faceTop();
  setColour(cr, line);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // Drive bay and power button on the front.
  cairo_rectangle(cr, fx + 6, fy + 8, front.w - 12, 6);
  cairo_new_sub_path(cr);
  cairo_arc(cr, front.centreX(), fb - 10, 3, 0, 2 * M_PI);
  setColour(cr, line.withAlpha(0.7));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  switch (side) {
    case CaseSide::Front:
      fillMark(faceFront);
      break;
    case CaseSide::Side:
      fillMark(faceSide);
      break;
    case CaseSide::Top:
      fillMark(faceTop);
      break;
    case CaseSide::Back: {
      const double dashes[] = {3, 2};
      cairo_set_dash(cr, dashes, 2, 0);
      cairo_rectangle(cr, fx + depth, fy - depth * 0.6, front.w, front.h);
      setColour(cr, mark.withAlpha(0.25));
      cairo_fill_preserve(cr);
      setColour(cr, mark);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    }
    case CaseSide::Bottom: {
      const double dashes[] = {3, 2};
      cairo_set_dash(cr, dashes, 2, 0);
      quad(fx, fb, fx + depth, fb - depth * 0.6, fr + depth, fb - depth * 0.6, fr, fb);
      setColour(cr, mark.withAlpha(0.35));
      cairo_fill_preserve(cr);
      setColour(cr, mark);
      cairo_set_line_width(cr, 2);
      cairo_stroke(cr);
      break;
    }
  }
  cairo_restore(cr);
  // A fan badge on the marked side.
  icons::fan(cr, {r.right() - 30, r.bottom() - 30, 22, 22}, mark);
}

// Position buttons at top 95, 116 px apart from x 30; their labels (60 wide at top 215) are
// centred under them at x + 25, so the buttons are 110 x 110.
void drawPositionButtons(SkinOutput& out) {
  using namespace palette;
  struct Position {
    const char* stem;
    CaseSide side;
  };
  for (const Position p :
       {Position{"rename\\front", CaseSide::Front}, Position{"rename\\back", CaseSide::Back},
        Position{"rename\\side", CaseSide::Side}, Position{"rename\\top", CaseSide::Top},
        Position{"rename\\down", CaseSide::Bottom}}) {
    writeStates(out, p.stem, 110, 110, {State::Normal, State::Over},
                [&](cairo_t* cr, const Rect& r, State state) {
                  const bool over = state == State::Over;
                  const Rect tile = r.inset(2);
                  roundedRect(cr, tile, radius::panel);
                  fillVertical(cr, tile, over ? graphite600 : graphite700, graphite900);
                  cairo_new_path(cr);
                  if (over) {
                    cairo_save(cr);
                    roundedRect(cr, tile, radius::panel);
                    cairo_clip(cr);
                    glow(cr, tile.centreX(), tile.bottom(), 70, hoverCyan.withAlpha(0.35));
                    cairo_restore(cr);
                  }
                  roundedRect(cr, tile.inset(0.5), radius::panel);
                  setColour(cr, over ? hoverCyan : graphite950);
                  cairo_set_line_width(cr, 1);
                  cairo_stroke(cr);
                  caseDrawing(cr, tile.inset(4), p.side, over ? hoverCyan : curveBlue,
                              over ? white : textGrey);
                });
  }
}

}  // namespace

void drawDialogPictures(SkinOutput& out) {
  drawPushButton(out);
  drawDialogBackgrounds(out);
  drawTextBox(out);
  drawPositionButtons(out);
}

}  // namespace skin
