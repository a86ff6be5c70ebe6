// PNG pictures to and from 32-bit bitmaps (libpng).
#pragma once

#include <filesystem>
#include <string>

class TBitmap;

namespace platform {

struct PngResult {
  bool ok = false;
  std::string error;  // why loading or saving failed, naming the file
  explicit operator bool() const { return ok; }
};

// Decodes any PNG (palette, grey, 16-bit, with or without alpha) into `dest` as pf32bit with
// premultiplied alpha, which is how the toolkit composites every picture. On failure `dest` is
// left 0 x 0 and the result says why. Fires dest.OnChange on success.
PngResult LoadPng(const std::filesystem::path& file, TBitmap& dest);
// As LoadPng, but only checks the file now (all but decompressing it: signature, header, every
// chunk's CRC, the end chunk) and decodes it when its pixels are first used. A file that fails
// the checks fails here as with LoadPng.
PngResult LoadPngDeferred(const std::filesystem::path& file, TBitmap& dest);

// Writes a pf32bit bitmap (premultiplied, as painted) as an RGBA PNG with straight alpha, or a
// pf24bit / pfDevice one as opaque RGB. Written atomically (temporary file, then rename).
PngResult SavePng(const std::filesystem::path& file, const TBitmap& source);

}  // namespace platform
