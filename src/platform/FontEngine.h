// Fonts for the canvas: faces found through fontconfig by family name and style, rasterised by
// FreeType with grey-scale anti-aliasing. Faces, sizes and glyph bitmaps are cached for the life
// of the process, so drawing text that was drawn before loads and allocates nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// A glyph's coverage bitmap and where it sits relative to the pen on the baseline.
struct Glyph {
  int advance = 0;  // pixels to the next pen position
  int left = 0;     // columns from the pen to the bitmap's left edge
  int top = 0;      // rows from the bitmap's top edge up to the baseline
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

struct FontMetrics {
  int ascent = 0;       // pixels above the baseline
  int descent = 0;      // pixels below it
  int lineHeight = 0;   // ascent + descent: the cell height
  double emHeight = 0;  // pixels per em, as FreeType scales the face
  int averageCharWidth = 0;
  int underlineOffset = 0;  // rows below the baseline where an underline starts
  int strikeoutOffset = 0;  // rows above the baseline where a strike-out line starts
  int lineThickness = 1;
};

struct LoadedFace;
class FontEngine;

// One face at one height, with its glyphs.
class SizedFont {
 public:
  SizedFont(FontEngine& engine, const LoadedFace* face, std::string family, int height, bool bold,
            bool italic);
  const FontMetrics& Metrics() const { return metrics_; }
  // The glyph of a code point, from this face or a fallback face that has it; an empty glyph of
  // no width when no installed face has it. Rendered on first use, then kept.
  const Glyph& GlyphOf(char32_t codePoint);
  int Advance(char32_t codePoint) { return GlyphOf(codePoint).advance; }

 private:
  Glyph Render(char32_t codePoint) const;

  FontEngine& engine_;
  const LoadedFace* face_;  // null when no font is installed at all
  std::string family_;
  bool bold_;
  bool italic_;
  long charSize_ = 0;  // the em size in 26.6 pixels
  FontMetrics metrics_;
  std::vector<std::unique_ptr<Glyph>> latin_;  // code points below 256
  std::unordered_map<char32_t, Glyph> others_;
};

class FontEngine {
 public:
  // The process-wide engine (never destroyed, so fonts stay valid until the process ends).
  static FontEngine& Shared();

  // FreeType is not thread-safe: hold this while using the engine or any SizedFont from it.
  std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

  // `height` follows the font convention: negative = em height, positive = cell height, 0 =
  // default.
  SizedFont& Find(const std::string& family, bool bold, bool italic, int height);

  // A face that has `codePoint`, preferring `family` and the style; null when none has it.
  const LoadedFace* FallbackFor(const std::string& family, char32_t codePoint, bool bold,
                                bool italic);

  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

 private:
  FontEngine();
  const LoadedFace* Match(const std::string& family, bool bold, bool italic);
  const LoadedFace* Open(const std::string& file, int index, bool boldWanted, bool italicWanted,
                         int weight, int slant);

  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::mutex mutex_;
};

}  // namespace platform
