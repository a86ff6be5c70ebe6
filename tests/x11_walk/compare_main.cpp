// x11-walk-compare [--channel-tolerance N] [--max-share FRACTION] [--diff OUT.png]
// [--region X Y W H] ACTUAL.png REFERENCE.png
// Exit status: 0 the frames match within the tolerance, 1 they differ, 2 bad arguments or a
// picture that cannot be read. Prints one line saying how far apart the frames are. --region
// compares only that rectangle of both (one read-out row, say).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "FrameCompare.h"
#include "platform/Png.h"
#include "platform/TBitmap.h"

namespace {

int Usage() {
  std::fprintf(
      stderr,
      "usage: x11-walk-compare [--channel-tolerance N] [--max-share FRACTION] [--diff OUT.png] "
      "[--region X Y W H] ACTUAL.png REFERENCE.png\n");
  // Returns 2 so that every argument error ends with the documented exit status.
  return 2;
}

std::optional<double> ParseNumber(const std::string& text, double low, double high) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || !(value >= low && value <= high)) return std::nullopt;
  return value;
}

struct Region {
  int left = 0, top = 0, width = 0, height = 0;
};

// Keeps only `region` of `bitmap`; false when the region is not inside it.
bool CropTo(TBitmap& bitmap, const Region& region) {
  // Only the far edges are checked; left and top cannot be negative because main parses them with
  // a lower bound of 0.
  if (region.left + region.width > bitmap.Width() || region.top + region.height > bitmap.Height())
    return false;
  TBitmap cropped(region.width, region.height, bitmap.PixelFormat());
  const int bytes = bitmap.BytesPerPixel();
  for (int row = 0; row < region.height; ++row)
    std::memcpy(cropped.ScanLine(row), bitmap.ScanLine(region.top + row) + region.left * bytes,
                static_cast<std::size_t>(region.width * bytes));
  // The bitmap now holds only the cropped pixels, so the comparison sees only the region.
  bitmap.Assign(cropped);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults: channel changes of up to 8 are forgiven, and no differing pixel is allowed.
  x11walk::FrameTolerance tolerance{8, 0.0};
  std::string diffFile;
  std::string files[2];
  int fileCount = 0;
  std::optional<Region> region;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given without its value fails these tests and falls through to the final else,
    // which reports usage.
    const bool hasValue = i + 1 < argc;
    if (arg == "--channel-tolerance" && hasValue) {
      const auto value = ParseNumber(argv[++i], 0, 255);
      if (!value) return Usage();
      tolerance.channelDelta = static_cast<int>(*value);
    } else if (arg == "--max-share" && hasValue) {
      const auto value = ParseNumber(argv[++i], 0, 1);
      if (!value) return Usage();
      tolerance.maxDifferingShare = *value;
    } else if (arg == "--diff" && hasValue) {
      diffFile = argv[++i];
    } else if (arg == "--region" && i + 4 < argc) {
      int numbers[4];
      for (int& number : numbers) {
        const auto value = ParseNumber(argv[++i], 0, 100000);
        if (!value) return Usage();
        number = static_cast<int>(*value);
      }
      region = Region{numbers[0], numbers[1], numbers[2], numbers[3]};
    } else if (!arg.starts_with("--") && fileCount < 2) {
      files[fileCount++] = arg;
    } else {
      return Usage();
    }
  }
  if (fileCount != 2) return Usage();

  TBitmap actual;
  TBitmap reference;
  // Both pictures are cropped to the same region after loading, so they reach CompareFrames with
  // equal sizes whenever the region fits both.
  for (auto [file, bitmap] : {std::pair{&files[0], &actual}, std::pair{&files[1], &reference}}) {
    if (const platform::PngResult loaded = platform::LoadPng(*file, *bitmap); !loaded) {
      std::fprintf(stderr, "x11-walk-compare: %s\n", loaded.error.c_str());
      return 2;
    }
    if (region && !CropTo(*bitmap, *region)) {
      std::fprintf(stderr, "x11-walk-compare: the region is not inside %s\n", file->c_str());
      return 2;
    }
  }
  TBitmap differences;
  const x11walk::FrameComparison comparison = x11walk::CompareFrames(
      actual, reference, tolerance, diffFile.empty() ? nullptr : &differences);
  const bool matches = comparison.Matches(tolerance);
  // Saved only for a failed comparison of same-sized frames; on a size mismatch CompareFrames
  // returns before filling differences. A failed save is reported but leaves the exit status at 1.
  if (!matches && !diffFile.empty() && comparison.sizesMatch) {
    if (const platform::PngResult saved = platform::SavePng(diffFile, differences); !saved)
      std::fprintf(stderr, "x11-walk-compare: %s\n", saved.error.c_str());
  }
  std::printf("%s\n", comparison.Describe(tolerance).c_str());
  return matches ? 0 : 1;
}
