/*
 * Builds two flat mock-ups of one board's screens from skin pictures on disk, so the pictures can
 * be checked together by eye. writeScenePreviews looks the board up in boardCatalog by model name
 * and passes it to sensorScene and then fanControlScene. Each scene makes an 870 x 530
 * PreviewCanvas, paints a grey backdrop, stacks PNGs from the resource folder at fixed positions
 * and at the board's sensor points, and saves one PNG. PreviewCanvas keeps only the first picture
 * it failed to read, carries on with the rest, and reports that failure from save instead of
 * writing the file.
 */
#include "ScenePreview.h"

#include "BoardCatalog.h"
#include "DrawingKit.h"

#include <memory>
#include <vector>

namespace skin {

namespace {

// Deleter that lets unique_ptr destroy a cairo surface on scope exit, including the error surface
// cairo returns when a PNG cannot be read.
struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};

// Owns the output picture and the first error met while filling it; if any place call failed, save
// never writes the picture.
class PreviewCanvas {
 public:
  PreviewCanvas(std::filesystem::path root, int width, int height)
      : root_(std::move(root)), picture_(width, height) {}

  // Places a picture by its top-left corner; a missing one is remembered as an error.
  void place(const std::string& name, double x, double y) {
    // Each call reads and decodes the file again; nothing is cached, so a picture placed several
    // times is read several times.
    std::unique_ptr<cairo_surface_t, SurfaceRelease> image(
        cairo_image_surface_create_from_png((root_ / name).c_str()));
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) {
      // Only the first failure is kept, so the message names the earliest unreadable picture in
      // drawing order.
      if (error_.empty()) error_ = "cannot read " + name;
      return;
    }
    cairo_set_source_surface(picture_.cr(), image.get(), x, y);
    cairo_paint(picture_.cr());
  }
  // Returns the picture's pixel width, or 0 if it cannot be read; unlike place it records no
  // error, so a missing picture is reported by the place call that follows.
  double widthOf(const std::string& name) const {
    std::unique_ptr<cairo_surface_t, SurfaceRelease> image(
        cairo_image_surface_create_from_png((root_ / name).c_str()));
    return cairo_surface_status(image.get()) == CAIRO_STATUS_SUCCESS
               ? cairo_image_surface_get_width(image.get())
               : 0;
  }
  // Returns an empty string on success, otherwise the first read error or a write error.
  std::string save(const std::filesystem::path& path) {
    // A scene with an unreadable picture is not written, so any file already at that path is left
    // as it was.
    if (!error_.empty()) return error_;
    cairo_surface_flush(picture_.surface());
    if (cairo_surface_write_to_png(picture_.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
      return "cannot write " + path.string();
    return {};
  }
  cairo_t* cr() const { return picture_.cr(); }

 private:
  std::filesystem::path root_;
  Picture picture_;
  std::string error_;
};

void backdrop(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.42, 0.46, 0.5);
  cairo_paint(cr);
}

// Needs at least three sensors, since it reads board.sensors[0] and board.sensors[2] directly.
std::string sensorScene(const std::filesystem::path& root, const std::string& out,
                        const BoardDesign& board) {
  PreviewCanvas c(root, 870, 530);
  backdrop(c.cr());
  // Board-specific pictures come from model/<modelName>/; all other names are shared by every
  // board.
  const std::string folder = "model/" + board.modelName + "/";
  c.place("big_bg001.png", 0, 0);
  c.place("level_pic/tab01_up.png", 22, 76);
  c.place(folder + "l001.png", 45, 88);
  // Sensor points are relative to the board picture at (45, 88), and 15 is half of the 30 x 30
  // hot-spot, so a sensor at (100, 50) gets its spot at (130, 123).
  for (const Point p : board.sensors)
    c.place("sensor_mouse_over/temp02_n.png", 45 + p.x - 15, 88 + p.y - 15);
  // Sensor 0 also gets the hovered spot and sensor 2 the warning spot, placed over their normal
  // spots.
  c.place("sensor_mouse_over/temp02_o.png", 45 + board.sensors[0].x - 15,
          88 + board.sensors[0].y - 15);
  c.place("sensor_mouse_over/temp02_w.png", 45 + board.sensors[2].x - 15,
          88 + board.sensors[2].y - 15);
  // The popup frame, its light layer and its icon all hang off sensor 0; the icon sits 6 px right
  // of and 16 px below the frame's corner.
  c.place("popup_small2/popup_small_bg02.png", 45 + board.sensors[0].x + 5,
          88 + board.sensors[0].y - 5);
  c.place("popup_small2/popup_small_bg02_light.png", 45 + board.sensors[0].x + 5,
          88 + board.sensors[0].y - 5);
  c.place("popup_small2/temp_small_icon.png", 45 + board.sensors[0].x + 11,
          88 + board.sensors[0].y + 11);
  // The banner is centred in a 496 px strip starting at x 20: a 300 px wide banner lands at (496 -
  // 300) / 2 + 20 = 118. A missing banner gives width 0 and the place call below records the
  // error.
  const double bannerWidth = c.widthOf(folder + "model.png");
  c.place(folder + "model.png", int((496 - bannerWidth) / 2) + 20, 44);
  c.place("level_pic/level1_button_d.png", 45, 466);
  c.place("level_pic/level2_button_n.png", 122, 466);
  c.place("level_pic/level3_button_o.png", 202, 466);
  // 870 - 292 - 40 = 538, the same left edge the readout rows and side buttons use.
  c.place("from_001.png", 870 - 292 - 40, 41);
  c.place("main_button/temp_d.png", 538, 42);
  // Eight readout rows 23 px apart from y 104; row 2 gets the hover strip and row 4 the red
  // digits.
  for (int row = 0; row < 8; ++row) {
    const double y = 42 + 62 + 23 * row;
    if (row == 2) c.place("sensor_mouse_over/sensor_mouse_over_01.png", 538, y);
    const bool warning = row == 4;
    const std::string digits = warning ? "Number/Red/" : "Number/";
    c.place(digits + "04.png", 538 + 140 + 26, y + 5);
    // The two digit pictures read 4 and then the row number, so the rows show 40 to 47 before
    // c.png.
    c.place(digits + "0" + std::to_string(row) + ".png", 538 + 140 + 39, y + 5);
    c.place(digits + "c.png", 538 + 200, y + 5);
    // Rows 0, 3 and 6 use alert_n, the others alert_d.
    c.place(row % 3 ? "alert/alert_d.png" : "alert/alert_n.png", 538 + 255, y + 5);
  }
  c.place("main_button/fan_n.png", 538, 42 + 353);
  c.place("main_button/voltage_o.png", 538, 42 + 415);
  c.place("x/small_n.png", 795, 11);
  c.place("x/close_o.png", 823, 11);
  // Placed last so the shadow lies over every other picture.
  c.place("big_bg001_shadow.png", 0, 0);
  return c.save(out + "-sensor.png");
}

// Reads only board.sensors[0], so one sensor is enough for this scene.
std::string fanControlScene(const std::filesystem::path& root, const std::string& out,
                            const BoardDesign& board) {
  PreviewCanvas c(root, 870, 530);
  backdrop(c.cr());
  c.place("big_bg001.png", 0, 0);
  c.place("fan_control/sensor_bg001.png", 870 - 280 - 40, 42);
  c.place("coordinate/coordinateBk.png", 20, 105);
  c.place("coordinate/c/c001.png", 20 + 286, 105 + 260);
  c.place("coordinate/percent/percent_on.png", 20 + 26, 105 + 10);
  // A curve through three points, as the chart draws it.
  const double px[] = {46 + 2.2 * 30, 46 + 2.2 * 55, 46 + 2.2 * 70};
  // Chart values map to pixels as x = 46 + 2.2 * value and y = 253 - 2.2 * value; the point (55,
  // 30) lands at (167, 187) in the chart picture, and 20 and 105 are added to reach the canvas.
  const double py[] = {253 - 2.2 * 20, 253 - 2.2 * 30, 253 - 2.2 * 100};
  cairo_t* cr = c.cr();
  // The path starts at the chart's left edge, level with the first point, so the curve is flat up
  // to it.
  cairo_move_to(cr, 20 + 46, 105 + py[0]);
  for (int i = 0; i < 3; ++i) cairo_line_to(cr, 20 + px[i], 105 + py[i]);
  // Chart y 33 is 253 - 2.2 * 100, so after the last point the curve stays at 100 out to x 266.
  cairo_line_to(cr, 20 + px[2], 105 + 33);
  cairo_line_to(cr, 20 + 266, 105 + 33);
  setColour(cr, palette::curveBlue);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  for (int i = 0; i < 3; ++i)
    c.place(i == 1 ? "coordinate/Point/piont_o.png" : "coordinate/Point/piont_n.png",
            20 + px[i] - 8, 105 + py[i] - 8);
  // The current-value marker sits at chart value (40, 24) by the same mapping, shifted 8 px to
  // centre it like the points.
  c.place("coordinate/Point/current_n.png", 20 + 46 + 2.2 * 40 - 8, 105 + 253 - 2.2 * 24 - 8);
  c.place("coordinate/tip/tip01.png", 20 + px[1] - 70, 105 + py[1] - 42);
  c.place("combobox/combobox_bg01.png", 63, 72);
  c.place("combobox/down_button_n.png", 63 + 130, 74);
  c.place("combobox/combobox_bg01.png", 225, 72);
  c.place("combobox/down_button_o.png", 225 + 130, 74);
  for (int i = 0; i < 3; ++i)
    c.place(i == 0 ? "fan_control/fan_icon/fan_d.png" : "fan_control/fan_icon/fan_n.png",
            65 + 69 * i, 395);
  // Three fan-name rows 56 px apart; only the first is shown hovered, with its slider lit, its dot
  // moved 60 px along and a different link icon at y 157 instead of 163 + 57 * j.
  for (int j = 0; j < 3; ++j) {
    c.place(j == 0 ? "fan_control/name_box_o.png" : "fan_control/name_box_n.png", 334,
            138 + 56 * j);
    c.place("Scroll/line_black_01.png", 334 + 7, 138 + 56 * j + 31);
    if (j == 0) c.place("Scroll/line_light_01.png", 334 + 7, 138 + 56 * j + 31);
    c.place("Scroll/dot_n.png", 334 + 7 + (j == 0 ? 60 : 0), 138 + 56 * j + 31);
    c.place(j == 0 ? "fan_control/link_icon/point_o.png" : "fan_control/link_icon/big_link_n.png",
            503, j == 0 ? 157 : 163 + 57 * j);
  }
  // Twelve sensor rows 24 px apart from y 77, row 3 hovered; the digits read 3 and then i % 10, so
  // rows 10 and 11 show 30 and 31 again.
  for (int i = 0; i < 12; ++i) {
    const double y = 77 + 24 * i;
    if (i == 3) c.place("sensor_mouse_over/sensor_mouse_over_02.png", 568, y);
    c.place("fan_control/small_box01.png", 568 + 5, y + 5);
    c.place("Number/03.png", 568 + 160 + 26, y + 4);
    c.place("Number/0" + std::to_string(i % 10) + ".png", 568 + 160 + 39, y + 4);
    c.place("Number/c.png", 568 + 220, y + 4);
  }
  c.place("fan_control/link_icon/small_link_n.png", 568, 77 + 2);
  c.place("check box/Tick-n.png", 334, 378);
  const std::string map = "model/" + board.modelName + "/small_mb.png";
  c.place(map, 597, 371);
  // The target is moved 9 px up and left from the sensor point, which miniScale scales onto the
  // small board picture at (597, 371).
  const Point s = board.sensors[0];
  c.place("fan_control/target_01.png", 597 + s.x * board_geometry::miniScale - 9,
          371 + s.y * board_geometry::miniScale - 9);
  // Four buttons 100 px apart; the second uses the hover picture.
  for (int i = 0; i < 4; ++i)
    c.place(i == 1 ? "button/button01_o.png" : "button/button01_n.png", 160 + 100 * i, 490);
  c.place("x/small_n.png", 795, 11);
  c.place("x/close_n.png", 823, 11);
  c.place("big_bg001_shadow.png", 0, 0);
  return c.save(out + "-fancontrol.png");
}

}  // namespace

// Uses the first catalogue entry whose model name matches; the fan scene is drawn only if the
// sensor scene returned no error.
std::string writeScenePreviews(const std::filesystem::path& resourceDir,
                               const std::string& outPrefix, const std::string& modelName) {
  for (const BoardDesign& board : boardCatalog()) {
    if (board.modelName != modelName) continue;
    std::string error = sensorScene(resourceDir, outPrefix, board);
    if (error.empty()) error = fanControlScene(resourceDir, outPrefix, board);
    return error;
  }
  // Reached only when no catalogue entry has this model name.
  return "no board named " + modelName;
}

}  // namespace skin
