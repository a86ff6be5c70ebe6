/*
 * Test helpers for reading, writing and comparing pixels. PixelAt and SetPixel find a pixel at
 * ScanLine(y) plus x times the bytes per pixel, with bytes in the order b, g, r and then a when
 * there are four, and Fill calls SetPixel on every pixel. CompareWithReference has two modes. When
 * KELVANE_UPDATE_REFERENCES is "1" it rewrites the reference PNG. Otherwise it loads the
 * reference, checks the size, sends the frame through a temporary PNG and compares each channel
 * within the tolerance. Any mismatch leaves the frame as `<name>_err.png` in the current
 * directory, and the reason comes back as text.
 */
#include "PixelSupport.h"

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>

#include "platform/Png.h"

namespace gs::test {

std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << "(b " << int(p.b) << ", g " << int(p.g) << ", r " << int(p.r) << ", a " << int(p.a)
             << ")";
}

Pixel PixelAt(const TBitmap& bitmap, int x, int y) {
  const std::uint8_t* p = bitmap.ScanLine(y) + x * bitmap.BytesPerPixel();
  // A 24-bit bitmap has only three bytes per pixel, so alpha reads as 0 and nothing past the pixel
  // is read.
  return Pixel{p[0], p[1], p[2], bitmap.BytesPerPixel() == 4 ? p[3] : std::uint8_t{0}};
}

void SetPixel(TBitmap& bitmap, int x, int y, Pixel value) {
  std::uint8_t* p = bitmap.ScanLine(y) + x * bitmap.BytesPerPixel();
  p[0] = value.b;
  p[1] = value.g;
  p[2] = value.r;
  // On a 24-bit bitmap value.a is dropped, so a later PixelAt gives a = 0 whatever was passed.
  if (bitmap.BytesPerPixel() == 4) p[3] = value.a;
}

void Fill(TBitmap& bitmap, Pixel value) {
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) SetPixel(bitmap, x, y, value);
}

std::string CompareWithReference(const TBitmap& frame, const std::string& name, int tolerance) {
  const std::filesystem::path reference =
      std::filesystem::path(KELVANE_TEST_DATA_DIR) / "reference" / (name + ".png");
  const char* update = std::getenv("KELVANE_UPDATE_REFERENCES");
  // Only the exact text "1" switches to update mode; any other value compares as usual. In update
  // mode a successful save returns an empty string, so the calling test passes.
  if (update != nullptr && std::string(update) == "1") {
    std::filesystem::create_directories(reference.parent_path());
    const platform::PngResult saved = platform::SavePng(reference, frame);
    return saved ? std::string() : "could not update the reference: " + saved.error;
  }

  TBitmap expected;
  const platform::PngResult loaded = platform::LoadPng(reference, expected);
  std::ostringstream why;
  if (!loaded) {
    why << "missing reference " << reference << " (" << loaded.error
        << "); run with KELVANE_UPDATE_REFERENCES=1 to create it";
  } else if (expected.Width() != frame.Width() || expected.Height() != frame.Height()) {
    why << "size " << frame.Width() << "x" << frame.Height() << " differs from the reference's "
        << expected.Width() << "x" << expected.Height();
  } else {
    // The reference went through a PNG with straight alpha; compare what comes back from it.
    TBitmap roundTrip;
    // The scratch file name contains the reference name, so comparisons of different references
    // use different temporary files.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("kelvane_" + name + "_roundtrip.png");
    if (platform::SavePng(scratch, frame) && platform::LoadPng(scratch, roundTrip)) {
      // tellp() == 0 means nothing has been written to `why` yet. The outer condition stops at the
      // first bad pixel, and the inner break only leaves the current row.
      for (int y = 0; y < frame.Height() && why.tellp() == 0; ++y) {
        for (int x = 0; x < frame.Width(); ++x) {
          const Pixel got = PixelAt(roundTrip, x, y), want = PixelAt(expected, x, y);
          // A channel is off only when the difference exceeds the tolerance: with tolerance 2, 100
          // against 102 passes and 100 against 103 fails.
          const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
          if (off(got.b, want.b) || off(got.g, want.g) || off(got.r, want.r) ||
              off(got.a, want.a)) {
            why << "first bad pixel at (" << x << ", " << y << "): got " << got << ", reference "
                << want;
            break;
          }
        }
      }
    } else {
      why << "could not round-trip the frame through " << scratch;
    }
    // The scratch file is removed whether or not the round trip succeeded.
    std::filesystem::remove(scratch);
  }
  // An empty stream means every check passed, so no error file is written.
  if (why.tellp() == 0) return {};
  const std::filesystem::path errorFile = std::filesystem::current_path() / (name + "_err.png");
  platform::SavePng(errorFile, frame);
  why << "; frame written to " << errorFile;
  return why.str();
}

}  // namespace gs::test
