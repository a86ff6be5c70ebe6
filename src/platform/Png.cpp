// PNG reading and writing through libpng. libpng reports errors by longjmp; every function that
// calls it keeps its C++ objects outside the jumped-over frames (in the structs below), so
// nothing needs a destructor between setjmp and the jump.
#include "platform/Png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TBitmap.h"

namespace platform {
namespace {

// Skins are a few hundred pixels wide; this keeps a forged header from claiming gigabytes.
constexpr png_uint_32 kMaxSide = 16384;
constexpr std::uint64_t kMaxPixels = 1u << 26;

PngResult Failure(const std::filesystem::path& file, const std::string& why) {
  std::string message = "\"";
  message.append(file.string()).append("\": ").append(why);
  return PngResult{false, std::move(message)};
}

void RecordError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  error->assign(message ? message : "unknown libpng error");
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// ---- reading ------------------------------------------------------------------------------

struct ReadState {
  std::FILE* file = nullptr;
  std::string error;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  std::unique_ptr<std::uint8_t[]> pixels;  // BGRA, straight alpha
  std::vector<png_bytep> rows;
};

bool DecodeBgra(ReadState& state) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordError, IgnoreWarning);
  if (!png) {
    state.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    state.error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_init_io(png, state.file);
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);

  state.width = png_get_image_width(png, info);
  state.height = png_get_image_height(png, info);
  if (static_cast<std::uint64_t>(state.width) * state.height > kMaxPixels) {
    png_error(png, "image too large");
  }
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  if (bitDepth == 16) png_set_scale_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect when the image has alpha
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(state.width) * 4) {
    png_error(png, "unsupported pixel layout");
  }

  const std::size_t stride = static_cast<std::size_t>(state.width) * 4;
  state.pixels.reset(new std::uint8_t[stride * state.height]);
  state.rows.resize(state.height);
  for (png_uint_32 y = 0; y < state.height; ++y) state.rows[y] = state.pixels.get() + y * stride;
  png_read_image(png, state.rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- writing ------------------------------------------------------------------------------

struct WriteState {
  std::FILE* file = nullptr;
  std::string error;
  const TBitmap* source = nullptr;
  std::vector<std::uint8_t> row;
};

// Undoes premultiplication for the file's straight alpha. Rounding up gives the smallest straight
// value that premultiplies back (c * a / 255, truncated) to the same byte, so a saved picture
// loads again unchanged.
void StraightRgba(const std::uint8_t* from, int width, std::uint8_t* to) {
  for (int x = 0; x < width; ++x, from += 4, to += 4) {
    const unsigned a = from[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned v = a == 0 ? 0 : (from[2 - c] * 255u + a - 1) / a;
      to[c] = static_cast<std::uint8_t>(v > 255 ? 255 : v);
    }
    to[3] = static_cast<std::uint8_t>(a);
  }
}

void OpaqueRgb(const std::uint8_t* from, int width, int bpp, std::uint8_t* to) {
  for (int x = 0; x < width; ++x, from += bpp, to += 3) {
    to[0] = from[2];
    to[1] = from[1];
    to[2] = from[0];
  }
}

bool EncodeRows(WriteState& state) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordError, IgnoreWarning);
  if (!png) {
    state.error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    state.error = "out of memory";
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const TBitmap& source = *state.source;
  const bool withAlpha = source.PixelFormat() == pf32bit;
  png_init_io(png, state.file);
  png_set_IHDR(png, info, source.Width(), source.Height(), 8,
               withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < source.Height(); ++y) {
    if (withAlpha) {
      StraightRgba(source.ScanLine(y), source.Width(), state.row.data());
    } else {
      OpaqueRgb(source.ScanLine(y), source.Width(), source.BytesPerPixel(), state.row.data());
    }
    png_write_row(png, state.row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

PngResult LoadPng(const std::filesystem::path& file, TBitmap& dest) {
  auto fail = [&](const std::string& why) {
    if (!dest.Empty()) dest.Clear();
    return Failure(file, why);
  };
  FileHandle handle(std::fopen(file.c_str(), "rb"));
  if (!handle) return fail(std::strerror(errno));

  png_byte signature[8];
  const std::size_t got = std::fread(signature, 1, sizeof signature, handle.get());
  if (got == 0) return fail(std::ferror(handle.get()) ? std::strerror(errno) : "the file is empty");
  if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
    return fail("not a PNG file");
  }

  ReadState state;
  state.file = handle.get();
  if (!DecodeBgra(state)) return fail("damaged PNG file (" + state.error + ")");

  // Premultiplied in place; the decoded block becomes the bitmap's pixels (one OnChange).
  std::uint8_t* pixel = state.pixels.get();
  const std::size_t count = static_cast<std::size_t>(state.width) * state.height;
  for (std::size_t i = 0; i < count; ++i, pixel += 4) {
    const unsigned a = pixel[3];
    if (a == 255) continue;
    pixel[0] = static_cast<std::uint8_t>(pixel[0] * a / 255);
    pixel[1] = static_cast<std::uint8_t>(pixel[1] * a / 255);
    pixel[2] = static_cast<std::uint8_t>(pixel[2] * a / 255);
  }
  dest.AdoptPixels(static_cast<int>(state.width), static_cast<int>(state.height), std::move(state.pixels));
  return PngResult{true, {}};
}

PngResult SavePng(const std::filesystem::path& file, const TBitmap& source) {
  if (source.Empty()) return Failure(file, "an empty picture cannot be saved");

  std::string temporary = file.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return Failure(file, std::string("cannot create a temporary file: ") + std::strerror(errno));
  ::fchmod(fd, 0644);
  FileHandle handle(::fdopen(fd, "wb"));
  if (!handle) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return Failure(file, std::strerror(errno));
  }

  WriteState state;
  state.file = handle.get();
  state.source = &source;
  state.row.resize(static_cast<std::size_t>(source.Width()) * 4);
  bool written = EncodeRows(state);
  if (written && (std::fflush(handle.get()) != 0 || ::fsync(::fileno(handle.get())) != 0)) {
    written = false;
    state.error = std::strerror(errno);
  }
  if (std::fclose(handle.release()) != 0 && written) {
    written = false;
    state.error = std::strerror(errno);
  }
  if (!written) {
    ::unlink(temporary.c_str());
    return Failure(file, "cannot write PNG (" + state.error + ")");
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    const std::string why = std::strerror(errno);
    ::unlink(temporary.c_str());
    return Failure(file, "cannot replace the file: " + why);
  }
  return PngResult{true, {}};
}

}  // namespace platform
