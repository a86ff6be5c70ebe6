/*
 * Builds one PNG sheet that previews every PNG under a resource folder. It walks the folder
 * recursively and keeps files whose relative path contains the filter, loads each one and sorts
 * them by name. It then lays them out in rows and paints each enlarged by zoom over a
 * checkerboard, labelled with its name and size. writeContactSheet returns an empty string on
 * success and a message otherwise.
 */
#include "ContactSheet.h"

#include "DrawingKit.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace skin {

namespace {

// Lets unique_ptr free each loaded surface with cairo_surface_destroy, so the early error returns
// release images already read.
struct SurfaceRelease {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

// Filled in two passes: name and image while loading, x and y by the layout loop.
struct Entry {
  std::string name;
  SurfacePtr image;
  double x = 0, y = 0;  // cell origin on the sheet
};

const Font labelFont{10};

std::string label(const Entry& e) {
  return e.name + " " + std::to_string(cairo_image_surface_get_width(e.image.get())) + "x" +
         std::to_string(cairo_image_surface_get_height(e.image.get()));
}

constexpr double sheetWidth = 1900;
constexpr double gap = 14;
constexpr double labelHeight = 16;

void checkerboard(cairo_t* cr, const Rect& r) {
  cairo_save(cr);
  cairo_rectangle(cr, r.x, r.y, r.w, r.h);
  cairo_clip(cr);
  for (double y = r.y; y < r.bottom(); y += 8)
    for (double x = r.x; x < r.right(); x += 8) {
      // Squares alternate by column plus row index, and even means dark, so the top-left square is
      // always dark.
      const bool dark = (int((x - r.x) / 8) + int((y - r.y) / 8)) % 2 == 0;
      cairo_set_source_rgb(cr, dark ? 0.55 : 0.75, dark ? 0.55 : 0.75, dark ? 0.55 : 0.75);
      cairo_rectangle(cr, x, y, 8, 8);
      cairo_fill(cr);
    }
  cairo_restore(cr);
}

}  // namespace

std::string writeContactSheet(const std::filesystem::path& resourceDir,
                              const std::filesystem::path& sheetPath, const std::string& filter,
                              int zoom) {
  // A zoom outside 1..16 is rejected before anything is read.
  if (zoom < 1 || zoom > 16) return "zoom must be between 1 and 16";
  std::error_code error;
  std::vector<Entry> entries;
  // The error_code overloads end the loop on a listing failure instead of throwing; the failure is
  // reported after the loop.
  for (auto it = std::filesystem::recursive_directory_iterator(resourceDir, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file() || it->path().extension() != ".png") continue;
    // Names are relative, with forward slashes; the filter is a plain substring test, and an empty
    // filter keeps everything.
    const std::string name = std::filesystem::relative(it->path(), resourceDir).generic_string();
    if (!filter.empty() && name.find(filter) == std::string::npos) continue;
    SurfacePtr image(cairo_image_surface_create_from_png(it->path().c_str()));
    // One unreadable PNG aborts the whole sheet.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS)
      return "cannot read " + it->path().string();
    entries.push_back({name, std::move(image)});
  }
  if (error) return "cannot list " + resourceDir.string() + ": " + error.message();
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });

  // Flow layout: fill rows left to right, each row as tall as its tallest cell and each
  // cell as wide as its picture or its label.
  Picture scratch(1, 1);
  double x = gap, y = gap, rowHeight = 0;
  for (Entry& e : entries) {
    // The 1 x 1 scratch picture only supplies a context for measuring label text.
    const double w = std::max<double>(zoom * cairo_image_surface_get_width(e.image.get()),
                                      textWidth(scratch.cr(), label(e), labelFont));
    const double h = zoom * cairo_image_surface_get_height(e.image.get()) + labelHeight;
    // A row wraps only if the cell overflows and the row already holds a cell. At zoom 2, a 900 px
    // picture is 1800 wide and fits at x 14, since 14 + 1800 + 14 = 1828. At x 500 it wraps. A
    // cell wider than the sheet sits alone and runs past the edge.
    if (x + w + gap > sheetWidth && x > gap) {
      x = gap;
      y += rowHeight + gap;
      rowHeight = 0;
    }
    e.x = x;
    e.y = y;
    x += w + gap;
    rowHeight = std::max(rowHeight, h);
  }
  const int height = int(y + rowHeight + gap);

  Picture sheet(int(sheetWidth), height);
  cairo_t* cr = sheet.cr();
  cairo_set_source_rgb(cr, 0.16, 0.17, 0.19);
  cairo_paint(cr);
  for (const Entry& e : entries) {
    const int w = cairo_image_surface_get_width(e.image.get());
    const int h = cairo_image_surface_get_height(e.image.get());
    checkerboard(cr, {e.x, e.y, double(w * zoom), double(h * zoom)});
    cairo_save(cr);
    cairo_translate(cr, e.x, e.y);
    cairo_scale(cr, zoom, zoom);
    cairo_set_source_surface(cr, e.image.get(), 0, 0);
    // Nearest filtering shows zoomed pixels as sharp blocks.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    text(cr, e.x, e.y + h * zoom + 12, label(e), labelFont, palette::textGrey);
  }
  // Flushes drawing into the surface before it is saved.
  cairo_surface_flush(sheet.surface());
  if (cairo_surface_write_to_png(sheet.surface(), sheetPath.c_str()) != CAIRO_STATUS_SUCCESS)
    return "cannot write " + sheetPath.string();
  return {};
}

}  // namespace skin
