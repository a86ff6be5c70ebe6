/*
 * Draws the application icon as one cairo drawing, then renders it as a PNG in each hicolor size
 * and once as a scalable SVG. writeAppIcons goes through appIconSizes in order. Each writePng
 * creates its size folder and rasterises drawAppIcon at that pixel size. writeSvg then draws the
 * same function on a 256-unit SVG surface. The first step that fails returns its error text and
 * stops the rest, so the earlier files stay written and the later ones are never made.
 */
#include "AppIcon.h"

#include "DrawingKit.h"
#include "Icons.h"
#include "Palette.h"
#include "Picture.h"
#include "PngWriter.h"

#include <cairo-svg.h>

#include <memory>
#include <system_error>

namespace skin {

namespace {

// Drawn on a unit of `size` pixels so the PNGs and the SVG are one drawing. Small sizes drop
// the glow and the rim, which only blur at 16 and 22 pixels.
void drawAppIcon(cairo_t* cr, double size) {
  using namespace palette;
  // The tile keeps a 4% margin on every side. At 48 px that is 1.92 px, which leaves a 44.16 px
  // square with a 9.6 px corner radius.
  const double inset = size * 0.04;
  const Rect tile{inset, inset, size - 2 * inset, size - 2 * inset};
  const double corner = size * 0.2;
  roundedRect(cr, tile, corner);
  fillVertical(cr, tile, graphite700, graphite900);
  // The threshold is inclusive, so 16, 22 and 24 get the plain tile and 32 and up get the glow.
  // The rim is stroked half a unit inside the tile, so the 1-unit line stays within its edge.
  if (size >= 32) {
    glow(cr, size / 2, size / 2, size * 0.42, hoverCyan.withAlpha(0.22));
    roundedRect(cr, tile.inset(0.5), corner - 0.5);
    setColour(cr, graphite950);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
  // The fan mark spans 70% of the unit and is centred. At 32 px it is 22.4 px wide and starts at
  // 4.8.
  const double mark = size * 0.7;
  icons::fan(cr, {(size - mark) / 2, (size - mark) / 2, mark, mark}, hoverCyan);
}

std::string writePng(const std::filesystem::path& dir, int size) {
  const auto folder =
      dir / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // An existing folder is not an error for create_directories, so a rerun overwrites the icons in
  // place.
  if (error) return "cannot make " + folder.string() + ": " + error.message();
  Picture picture(size, size);
  drawAppIcon(picture.cr(), size);
  return writeRgbaPng(picture.surface(), folder / "kelvane.png");
}

std::string writeSvg(const std::filesystem::path& dir) {
  constexpr double kSvgSize = 256;
  const auto folder = dir / "hicolor" / "scalable" / "apps";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return "cannot make " + folder.string() + ": " + error.message();
  const auto path = folder / "kelvane.svg";
  std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
      cairo_svg_surface_create(path.c_str(), kSvgSize, kSvgSize), cairo_surface_destroy);
  std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), cairo_destroy);
  drawAppIcon(cr.get(), kSvgSize);
  // The context is released before the surface is finished, so all drawing reaches the file. The
  // surface status then covers both a failed creation and a failed write.
  cr.reset();
  cairo_surface_finish(surface.get());
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
    return "cannot write " + path.string() + ": " +
           cairo_status_to_string(cairo_surface_status(surface.get()));
  return {};
}

}  // namespace

std::string writeAppIcons(const std::filesystem::path& dir) {
  for (int size : appIconSizes)
    if (auto error = writePng(dir, size); !error.empty()) return error;
  return writeSvg(dir);
}

}  // namespace skin
