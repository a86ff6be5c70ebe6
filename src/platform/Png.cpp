// PNG reading and writing through libpng. libpng reports errors by longjmp; every function that
// calls it keeps its C++ objects outside the jumped-over frames (in the structs below), so
// nothing needs a destructor between setjmp and the jump.
#include "platform/Png.h"

#include "core/support/AtomicFile.h"

#include <png.h>
#include <zlib.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TBitmap.h"

namespace platform {
namespace {

// The largest skin picture (the window's background) is under 900 x 600 pixels; a picture beyond
// this is refused before it is decoded, so a wrong or forged file cannot take a gigabyte.
constexpr png_uint_32 kMaxSide = 2048;
constexpr std::uint64_t kMaxPixels = std::uint64_t{kMaxSide} * kMaxSide;

std::string TooLarge(png_uint_32 width, png_uint_32 height) {
  return "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
         " pixels, larger than a skin can use (" + std::to_string(kMaxSide) + " x " +
         std::to_string(kMaxSide) + ")";
}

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
  const std::string* data = nullptr;  // the whole file
  std::size_t offset = 0;             // how far libpng has read
  std::string error;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  PixelMemory pixels;  // BGRA, straight alpha
  std::vector<png_bytep> rows;
};

void ReadFromMemory(png_structp png, png_bytep into, png_size_t length) {
  auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
  if (length > state->data->size() - state->offset) png_error(png, "the file ends early");
  std::memcpy(into, state->data->data() + state->offset, length);
  state->offset += length;
}

bool DecodeBgra(ReadState& state) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordError, IgnoreWarning);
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
  png_set_read_fn(png, &state, ReadFromMemory);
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
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);  // no effect when the image has alpha
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != static_cast<std::size_t>(state.width) * 4) {
    png_error(png, "unsupported pixel layout");
  }

  const std::size_t stride = static_cast<std::size_t>(state.width) * 4;
  state.pixels = AllocatePixelMemory(stride * state.height, false);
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
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &state.error, RecordError, IgnoreWarning);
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

// A compressed picture is never larger than its pixels; a file beyond that is not a skin picture.
constexpr std::size_t kLargestFile = std::size_t{kMaxPixels} * 4 + (1 << 20);

// The whole file, or why it cannot be read. Only a regular file is read (a FIFO or a device in
// its place is refused without blocking), and at most kLargestFile bytes.
bool ReadWholeFile(const std::filesystem::path& file, std::string& data, std::string& why) {
  auto read = core::ReadWholeFile(file, kLargestFile);
  if (!read) {
    why = read.Error();
    return false;
  }
  data = std::move(read.Value());
  if (data.empty()) {
    why = "the file is empty";
    return false;
  }
  return true;
}

std::uint32_t BigEndian32(const std::string& data, std::size_t at) {
  const auto* b = reinterpret_cast<const unsigned char*>(data.data() + at);
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         b[3];
}

// Everything that can be checked without decompressing, as strictly as the decoder would: the
// signature, a sound header within the size limits, every chunk whole, the CRC of every critical
// chunk, and image data. A file cut short or with a damaged byte in its image fails here; only a
// forged image stream gets past.
bool CheckStructure(const std::string& data, png_uint_32& width, png_uint_32& height,
                    std::string& why) {
  if (data.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) != 0) {
    why = "not a PNG file";
    return false;
  }
  auto damaged = [&](const std::string& what) {
    why = "damaged PNG file (" + what + ")";
    return false;
  };
  std::size_t at = 8;
  bool first = true;
  bool imageData = false;
  while (at < data.size()) {
    if (data.size() - at < 12) return damaged("the file ends early");
    const std::uint32_t length = BigEndian32(data, at);
    if (length > 0x7fffffffu || data.size() - at - 12 < length)
      return damaged("the file ends early");
    const std::string type = data.substr(at + 4, 4);
    const bool critical = (type[0] & 0x20) == 0;  // upper-case first letter
    const auto* typeAndData = reinterpret_cast<const Bytef*>(data.data() + at + 4);
    if (critical && crc32(0, typeAndData, length + 4) != BigEndian32(data, at + 8 + length)) {
      return damaged(type + ": CRC error");
    }
    if (first) {
      if (type != "IHDR" || length != 13) return damaged("no image header");
      width = BigEndian32(data, at + 8);
      height = BigEndian32(data, at + 12);
      const unsigned depth = static_cast<unsigned char>(data[at + 16]);
      const unsigned colour = static_cast<unsigned char>(data[at + 17]);
      const bool depthFits =
          (colour == 0 && (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)) ||
          (colour == 3 && (depth == 1 || depth == 2 || depth == 4 || depth == 8)) ||
          ((colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16));
      if (width == 0 || height == 0 || !depthFits || data[at + 18] != 0 || data[at + 19] != 0 ||
          static_cast<unsigned char>(data[at + 20]) > 1) {
        return damaged("invalid image header");
      }
      if (width > kMaxSide || height > kMaxSide || std::uint64_t{width} * height > kMaxPixels) {
        why = TooLarge(width, height);
        return false;
      }
      first = false;
    }
    imageData = imageData || type == "IDAT";
    at += 12 + length;
    if (type == "IEND") break;
  }
  if (first) return damaged("the file ends early");
  if (!imageData) return damaged("no image data");
  return true;
}

// Decodes a whole file's bytes into premultiplied BGRA rows; nullptr and `why` on failure.
PixelMemory DecodePremultiplied(const std::string& data, png_uint_32& width, png_uint_32& height,
                                std::string& why) {
  ReadState state;
  state.data = &data;
  if (!DecodeBgra(state)) {
    why = "damaged PNG file (" + state.error + ")";
    return nullptr;
  }
  std::uint8_t* pixel = state.pixels.get();
  const std::size_t count = static_cast<std::size_t>(state.width) * state.height;
  for (std::size_t i = 0; i < count; ++i, pixel += 4) {
    const unsigned a = pixel[3];
    if (a == 255) continue;
    pixel[0] = static_cast<std::uint8_t>(pixel[0] * a / 255);
    pixel[1] = static_cast<std::uint8_t>(pixel[1] * a / 255);
    pixel[2] = static_cast<std::uint8_t>(pixel[2] * a / 255);
  }
  width = state.width;
  height = state.height;
  return std::move(state.pixels);
}

}  // namespace

PngResult LoadPng(const std::filesystem::path& file, TBitmap& dest) {
  auto fail = [&](const std::string& why) {
    if (!dest.Empty()) dest.Clear();
    return Failure(file, why);
  };
  std::string data;
  std::string why;
  if (!ReadWholeFile(file, data, why)) return fail(why);
  png_uint_32 width = 0, height = 0;
  if (!CheckStructure(data, width, height, why)) return fail(why);
  PixelMemory pixels = DecodePremultiplied(data, width, height, why);
  if (pixels == nullptr) return fail(why);
  // The decoded block becomes the bitmap's pixels (one OnChange).
  dest.AdoptPixels(static_cast<int>(width), static_cast<int>(height), std::move(pixels));
  return PngResult{true, {}};
}

PngResult LoadPngDeferred(const std::filesystem::path& file, TBitmap& dest) {
  auto fail = [&](const std::string& why) {
    if (!dest.Empty()) dest.Clear();
    return Failure(file, why);
  };
  auto data = std::make_shared<std::string>();
  std::string why;
  if (!ReadWholeFile(file, *data, why)) return fail(why);
  png_uint_32 width = 0, height = 0;
  if (!CheckStructure(*data, width, height, why)) return fail(why);
  auto decode = [data = std::move(data), name = file.string(), width, height]() -> PixelMemory {
    png_uint_32 decodedWidth = 0, decodedHeight = 0;
    std::string failure;
    PixelMemory pixels = DecodePremultiplied(*data, decodedWidth, decodedHeight, failure);
    if (pixels != nullptr && decodedWidth == width && decodedHeight == height) return pixels;
    // Past the checks at loading only a forged image stream fails here, while painting: noted,
    // and the picture stays transparent.
    std::fprintf(stderr, "kelvane: \"%s\": %s\n", name.c_str(),
                 pixels == nullptr ? failure.c_str() : "damaged PNG file (size changed)");
    return nullptr;
  };
  dest.DeferPixels(static_cast<int>(width), static_cast<int>(height), std::move(decode));
  return PngResult{true, {}};
}

PngResult SavePng(const std::filesystem::path& file, const TBitmap& source) {
  if (source.Empty()) return Failure(file, "an empty picture cannot be saved");
  // A picture goes where it is told, into a folder that is there; none is made for it.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    return Failure(file, "no folder " + folder.string());

  // Encoded in memory, then written by the one atomic writer of the program.
  char* encoded = nullptr;
  std::size_t encodedSize = 0;
  FileHandle handle(::open_memstream(&encoded, &encodedSize));
  if (!handle) return Failure(file, std::strerror(errno));
  WriteState state;
  state.file = handle.get();
  state.source = &source;
  state.row.resize(static_cast<std::size_t>(source.Width()) * 4);
  bool written = EncodeRows(state);
  if (std::fclose(handle.release()) != 0 && written) {
    written = false;
    state.error = std::strerror(errno);
  }
  const std::string content = encoded != nullptr ? std::string(encoded, encodedSize) : "";
  std::free(encoded);
  if (!written) return Failure(file, "cannot write PNG (" + state.error + ")");
  const core::Status saved = core::WriteFileAtomically(file, content, 0644);
  if (!saved) return Failure(file, saved.Error());
  return PngResult{true, {}};
}

}  // namespace platform
