/*
 * Reads a PNG with libpng into a PngFile. The header fields are filled for any readable file, but
 * pixels are decoded only when the file is 8-bit RGBA, and `isRgba8` and `alphaAt` answer from
 * those fields afterwards. Every failure returns a PngFile with `ok` false, zero sizes and a
 * reason in `error`.
 */
#include "PngFile.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {

struct FileClose {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Checks `ok` as well, because a failed read leaves the colour type at its default -1.
bool PngFile::isRgba8() const { return ok && colourType == PNG_COLOR_TYPE_RGBA && bitDepth == 8; }

std::uint8_t PngFile::alphaAt(std::uint32_t x, std::uint32_t y) const {
  // Each row holds width*4 bytes and alpha is the fourth byte of a pixel; for width 10, pixel
  // (3,2) reads index (2*10+3)*4+3 = 95. `at` throws when `rgba` is empty, as it is for files that
  // are not 8-bit RGBA.
  return rgba.at((std::size_t(y) * width + x) * 4 + 3);
}

PngFile readPng(const std::filesystem::path& path) {
  PngFile result;
  // The deleter closes the file on every return from this function.
  std::unique_ptr<std::FILE, FileClose> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    result.error = "cannot open " + path.string();
    return result;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!png || !info) {
    png_destroy_read_struct(&png, &info, nullptr);
    result.error = "libpng could not start";
    return result;
  }
  std::vector<png_bytep> rows;
  // libpng reports read errors by jumping back here with a non-zero value. The result is reset so
  // that header fields read before the error are not returned with it.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    result = PngFile{};
    result.error = "not a readable PNG: " + path.string();
    return result;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  result.width = png_get_image_width(png, info);
  result.height = png_get_image_height(png, info);
  result.colourType = png_get_color_type(png, info);
  result.bitDepth = png_get_bit_depth(png, info);
  // Other formats are not decoded, yet they still end with `ok` true and an empty `rgba`; callers
  // tell them apart with `isRgba8`.
  if (result.colourType == PNG_COLOR_TYPE_RGBA && result.bitDepth == 8) {
    result.rgba.resize(std::size_t(result.width) * result.height * 4);
    rows.resize(result.height);
    for (std::uint32_t y = 0; y < result.height; ++y)
      rows[y] = result.rgba.data() + std::size_t(y) * result.width * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  result.ok = true;
  return result;
}
