/*
 * Writes a cairo ARGB32 surface to a PNG file through libpng, converting it row by row to straight
 * RGBA. Every failure comes back as an error text instead of an exception.
 */
#include "PngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace skin {

namespace {

// Closes the file on every return, including the one after libpng jumps back to setjmp.
struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

// cairo keeps premultiplied native-endian 0xAARRGGBB words; PNG wants straight R, G, B, A.
std::vector<std::uint8_t> straightRgbaRow(const std::uint8_t* row, int width) {
  // Undoes premultiplication with rounding: for a = 128 and a stored r of 64, (64 * 255 + 64) /
  // 128 = 128. Alpha 0 and 255 skip the division.
  std::vector<std::uint8_t> out(std::size_t(width) * 4);
  for (int x = 0; x < width; ++x) {
    std::uint32_t pixel;
    // memcpy reads the native-endian word without alignment concerns, and the shifts then pick out
    // the channels whatever the byte order.
    std::memcpy(&pixel, row + x * 4, 4);
    const std::uint32_t a = pixel >> 24;
    std::uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    if (a != 0 && a != 255) {
      r = (r * 255 + a / 2) / a;
      g = (g * 255 + a / 2) / a;
      b = (b * 255 + a / 2) / a;
    }
    std::uint8_t* o = out.data() + x * 4;
    o[0] = std::uint8_t(r > 255 ? 255 : r);
    o[1] = std::uint8_t(g > 255 ? 255 : g);
    o[2] = std::uint8_t(b > 255 ? 255 : b);
    o[3] = std::uint8_t(a);
  }
  return out;
}

}  // namespace

std::string writeRgbaPng(cairo_surface_t* surface, const std::filesystem::path& path) {
  // Checked first because the row conversion reads 4-byte ARGB words.
  if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
    return "not an ARGB32 surface";
  // Flushes pending drawing so the raw data is current before it is read.
  cairo_surface_flush(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const std::uint8_t* data = cairo_image_surface_get_data(surface);

  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "wb"));
  if (!file) return "cannot create " + path.string();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_write_struct(&png, &info);
    return "libpng could not start";
  }
  std::vector<std::uint8_t> row;
  // libpng jumps back here on error. row is declared before setjmp, so the jump never crosses its
  // construction.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return "libpng failed writing " + path.string();
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // Each row starts at y * stride, since stride can be larger than width * 4.
    row = straightRgbaRow(data + std::size_t(y) * stride, width);
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // fflush brings out buffered write errors before the deleter closes the file.
  if (std::fflush(file.get()) != 0) return "cannot write " + path.string();
  return {};
}

}  // namespace skin
