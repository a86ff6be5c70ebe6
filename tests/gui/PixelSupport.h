// Small helpers for pixel tests: reading and writing single pixels, and comparing a whole frame
// with a reference PNG under tests/gui/data/reference.
#pragma once

#include <cstdint>
#include <string>

#include "platform/TBitmap.h"

namespace gs::test {

struct Pixel {
  std::uint8_t b = 0, g = 0, r = 0, a = 0;
  friend bool operator==(const Pixel&, const Pixel&) = default;
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

Pixel PixelAt(const TBitmap& bitmap, int x, int y);  // a = 0 for 24-bit bitmaps
void SetPixel(TBitmap& bitmap, int x, int y, Pixel p);
void Fill(TBitmap& bitmap, Pixel p);

// Compares `frame` with the reference PNG `name` (in tests/gui/data/reference), allowing
// `tolerance` per channel. Returns an empty string on a match, else what differs (size, or the
// first bad pixel) after writing `<name>_err.png` beside the test programs. With the environment
// setting KELVANE_UPDATE_REFERENCES=1 the reference is rewritten instead. A missing reference is
// a mismatch.
std::string CompareWithReference(const TBitmap& frame, const std::string& name, int tolerance);

}  // namespace gs::test
