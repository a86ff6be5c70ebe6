/*
 * Finds, opens and sizes scalable fonts through fontconfig and FreeType, and turns code points
 * into anti-aliased coverage bitmaps. Find keys a SizedFont by lowered family, style and height;
 * Match asks fontconfig for the closest file; Open loads each file, index and synthetic style
 * once; ReadUnitMetrics records its font-unit metrics. Lookups are cached for the process,
 * failures as null, and the shared engine is never freed, so the LoadedFace pointers SizedFont
 * keeps stay valid. SizedFont derives pixel metrics from its face and renders glyphs on demand,
 * asking FallbackFor for a face when its own lacks a code point.
 */
#include "platform/FontEngine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace platform {

// A face file opened by FreeType, with the synthetic styles fontconfig's match still needs.
struct LoadedFace {
  FT_Face face = nullptr;
  bool embolden = false;  // bold asked for, the file is not bold
  bool oblique = false;   // italic asked for, the file is upright
  // Vertical extent in font units: the Windows ascent/descent of the OS/2 table when present,
  // as the desktop API sizes cells by them, else the horizontal header's.
  long unitsAscent = 0;
  long unitsDescent = 0;
  // Average character width and strikeout position from the OS/2 table in font units, 0 when that
  // table is unusable.
  long unitsAverageWidth = 0;
  long unitsStrikeout = 0;
};

namespace {

constexpr int kDefaultHeight = -16;  // 12 points, for a font height of 0
constexpr double kMaxEm = 1024;      // keeps an absurd height from asking FreeType for huge bitmaps

// Every cache key compares family names case-insensitively; tolower gets an unsigned char because
// a negative char value is undefined for it.
std::string Lowered(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// C0 and C1 controls and DEL render as empty glyphs.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void ReadUnitMetrics(LoadedFace& loaded) {
  FT_Face face = loaded.face;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The OS/2 table counts only when its version is not 0xFFFF and its Windows ascent plus descent
  // is positive.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    loaded.unitsAscent = os2->usWinAscent;
    loaded.unitsDescent = os2->usWinDescent;
  } else {
    loaded.unitsAscent = face->ascender;
    // FreeType's descender is negative below the baseline; negating it makes both extents positive
    // sizes.
    loaded.unitsDescent = -face->descender;
  }
  // A face with no usable extents gets an 80/20 split of the em, e.g. 1000 units per em gives
  // ascent 800 and descent 200.
  if (loaded.unitsAscent + loaded.unitsDescent <= 0) {
    loaded.unitsAscent = face->units_per_EM * 4 / 5;
    loaded.unitsDescent = face->units_per_EM / 5;
  }
  loaded.unitsAverageWidth = os2 && os2->version != 0xFFFF ? os2->xAvgCharWidth : 0;
  loaded.unitsStrikeout = os2 && os2->version != 0xFFFF ? os2->yStrikeoutPosition : 0;
}

}  // namespace

// fontconfig 2.14 loses a small buffer while parsing its configuration files, once per process.
// Leak checking (sanitizer builds) would blame every program that draws text for it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// ---- FontEngine ---------------------------------------------------------------------------

struct FontEngine::Impl {
  // Stays null when FreeType fails to start; Open then refuses every face, so every SizedFont
  // becomes a face-less placeholder.
  FT_Library library = nullptr;
  // Null entries record files that could not be opened, so they are not tried again.
  std::unordered_map<std::string, std::unique_ptr<LoadedFace>> openFaces;  // by file and style
  std::unordered_map<std::string, const LoadedFace*> matches;              // by family and style
  // Keyed by lowered family, style and height; each SizedFont sits behind a unique_ptr, so
  // references from Find stay valid as more sizes are added.
  std::unordered_map<std::string, std::unique_ptr<SizedFont>> sizes;
  std::unordered_map<std::string, const LoadedFace*> fallbacks;  // by code point
};

FontEngine& FontEngine::Shared() {
  static FontEngine* engine = new FontEngine();
  return *engine;
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {
  // fontconfig's configuration is loaded before any match.
  FcInit();
  if (FT_Init_FreeType(&impl_->library) != 0) impl_->library = nullptr;
}

// Height 0 becomes the default first, so 0 and -16 share one entry; e.g. family Sans, bold,
// upright, height 0 gives key sans|b-|-16.
SizedFont& FontEngine::Find(const std::string& family, bool bold, bool italic, int height) {
  if (height == 0) height = kDefaultHeight;
  std::string key = Lowered(family);
  key += bold ? "|b" : "|-";
  key += italic ? "i|" : "-|";
  key += std::to_string(height);
  auto found = impl_->sizes.find(key);
  if (found != impl_->sizes.end()) return *found->second;
  // A miss stores a SizedFont even when Match found no face, so the search is not repeated.
  auto sized =
      std::make_unique<SizedFont>(*this, Match(family, bold, italic), family, height, bold, italic);
  return *impl_->sizes.emplace(std::move(key), std::move(sized)).first->second;
}

// Applies fontconfig's configured and default substitutions to the requested family, weight and
// slant, then opens the closest match; the result, null when no file comes back or it cannot be
// opened, is cached per lowered family and style, independent of height.
const LoadedFace* FontEngine::Match(const std::string& family, bool bold, bool italic) {
  std::string key = Lowered(family) + (bold ? "|b" : "|-") + (italic ? "i" : "-");
  auto found = impl_->matches.find(key);
  if (found != impl_->matches.end()) return found->second;

  const LoadedFace* result = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult outcome = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &outcome)) {
    FcChar8* file = nullptr;
    // A match that reports no weight or slant is read as regular and roman, so a bold or italic
    // request against it gets synthesized.
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      FcPatternGetInteger(match, FC_INDEX, 0, &index);
      FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(match, FC_SLANT, 0, &slant);
      result = Open(reinterpret_cast<const char*>(file), index, bold, italic, weight, slant);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  impl_->matches.emplace(std::move(key), result);
  return result;
}

const LoadedFace* FontEngine::Open(const std::string& file, int index, bool boldWanted,
                                   bool italicWanted, int weight, int slant) {
  if (!impl_->library) return nullptr;
  // Style is synthesized only where the file lacks it: bold below demibold weight is emboldened,
  // italic on a roman file is slanted; an oblique file counts as slanted already.
  const bool embolden = boldWanted && weight < FC_WEIGHT_DEMIBOLD;
  const bool oblique = italicWanted && slant == FC_SLANT_ROMAN;
  // The synthetic flags are part of the key, so one file used plain and emboldened yields two
  // LoadedFaces, each with its own FT_Face.
  std::string key =
      file + "|" + std::to_string(index) + (embolden ? "|b" : "|-") + (oblique ? "i" : "-");
  auto found = impl_->openFaces.find(key);
  if (found != impl_->openFaces.end()) return found->second.get();

  auto loaded = std::make_unique<LoadedFace>();
  // Bitmap-only faces are refused, since SizedFont scales by em and renders outlines.
  if (FT_New_Face(impl_->library, file.c_str(), index, &loaded->face) != 0 ||
      !FT_IS_SCALABLE(loaded->face)) {
    if (loaded->face) FT_Done_Face(loaded->face);
    impl_->openFaces.emplace(std::move(key), nullptr);
    return nullptr;
  }
  loaded->embolden = embolden;
  loaded->oblique = oblique;
  ReadUnitMetrics(*loaded);
  return impl_->openFaces.emplace(std::move(key), std::move(loaded)).first->second.get();
}

// Asks fontconfig for scalable fonts sorted by closeness to the family and style, requiring the
// code point, and takes the first that can draw it; the answer, null when none can, is cached per
// lowered family, style and code point.
const LoadedFace* FontEngine::FallbackFor(const std::string& family, char32_t codePoint, bool bold,
                                          bool italic) {
  std::string key = Lowered(family) + (bold ? "|b" : "|-") + (italic ? "i|" : "-|") +
                    std::to_string(static_cast<unsigned long>(codePoint));
  auto found = impl_->fallbacks.find(key);
  if (found != impl_->fallbacks.end()) return found->second;

  const LoadedFace* result = nullptr;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* wanted = FcCharSetCreate();
  FcCharSetAddChar(wanted, codePoint);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult outcome = FcResultNoMatch;
  if (FcFontSet* candidates = FcFontSort(nullptr, pattern, FcFalse, nullptr, &outcome)) {
    for (int i = 0; i < candidates->nfont && !result; ++i) {
      FcPattern* candidate = candidates->fonts[i];
      FcCharSet* has = nullptr;
      FcChar8* file = nullptr;
      // FcFontSort orders by closeness but keeps fonts lacking the character, so each candidate's
      // charset must list it and name a file.
      if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &has) != FcResultMatch ||
          !FcCharSetHasChar(has, codePoint) ||
          FcPatternGetString(candidate, FC_FILE, 0, &file) != FcResultMatch) {
        continue;
      }
      int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
      FcPatternGetInteger(candidate, FC_INDEX, 0, &index);
      FcPatternGetInteger(candidate, FC_WEIGHT, 0, &weight);
      FcPatternGetInteger(candidate, FC_SLANT, 0, &slant);
      const LoadedFace* face =
          Open(reinterpret_cast<const char*>(file), index, bold, italic, weight, slant);
      // The face's own character map must also map the code point, because Render loads by that
      // glyph index.
      if (face && FT_Get_Char_Index(face->face, codePoint) != 0) result = face;
    }
    FcFontSetDestroy(candidates);
  }
  FcCharSetDestroy(wanted);
  FcPatternDestroy(pattern);
  impl_->fallbacks.emplace(std::move(key), result);
  return result;
}

// ---- SizedFont ----------------------------------------------------------------------------

SizedFont::SizedFont(FontEngine& engine, const LoadedFace* face, std::string family, int height,
                     bool bold, bool italic)
    : engine_(engine),
      face_(face),
      family_(std::move(family)),
      bold_(bold),
      italic_(italic),
      latin_(256) {
  if (!face_) {
    // Nothing to draw with: keep the cell size so layout still works.
    const int cell = static_cast<int>(std::min(std::abs(static_cast<double>(height)), kMaxEm));
    // e.g. height -16 gives cell 16: ascent 12, descent 4, line height 16, average width 8.
    metrics_.ascent = cell * 4 / 5;
    metrics_.descent = cell - metrics_.ascent;
    metrics_.lineHeight = cell;
    metrics_.emHeight = cell;
    metrics_.averageCharWidth = std::max(1, cell / 2);
    return;
  }
  const double unitsPerEm = face_->face->units_per_EM;
  const double unitsCell = static_cast<double>(face_->unitsAscent + face_->unitsDescent);
  // Negative heights give the em directly; positive ones give the cell, which the em is scaled to.
  double em = height < 0 ? -static_cast<double>(height) : height * unitsPerEm / unitsCell;
  // e.g. with 2048 units per em and Windows ascent 1854 plus descent 434 (cell 2288), height 20
  // gives em 20 * 2048 / 2288 = 17.9 pixels, while height -20 gives em 20.
  em = std::clamp(em, 1.0, kMaxEm);
  // The em goes into 26.6 fixed point for FT_Set_Char_Size at 72 dpi, where a point is a pixel;
  // 17.9 becomes 1146, and scale maps font units to pixels from that rounded size.
  charSize_ = std::lround(em * 64);
  const double scale = (charSize_ / 64.0) / unitsPerEm;

  metrics_.emHeight = charSize_ / 64.0;
  metrics_.ascent = static_cast<int>(std::lround(face_->unitsAscent * scale));
  // A positive height fixes the cell, so descent takes whatever the rounded ascent leaves and the
  // line height equals the height exactly: the example above gives ascent 16, descent 4. When the
  // em was clamped at kMaxEm the cell cannot reach the height, so both extents come from the face.
  metrics_.descent = height > 0 && em < kMaxEm
                         ? height - metrics_.ascent
                         : static_cast<int>(std::lround(face_->unitsDescent * scale));
  metrics_.lineHeight = metrics_.ascent + metrics_.descent;
  metrics_.lineThickness =
      std::max(1, static_cast<int>(std::lround(face_->face->underline_thickness * scale)));
  // underline_position is negative below the baseline; negated it becomes a downward pixel offset,
  // raised by half the thickness and kept at least 1.
  metrics_.underlineOffset =
      std::max(1, static_cast<int>(std::lround(-face_->face->underline_position * scale)) -
                      metrics_.lineThickness / 2);
  // Without an OS/2 strikeout position the offset falls back to a third of the ascent.
  metrics_.strikeoutOffset = face_->unitsStrikeout > 0
                                 ? static_cast<int>(std::lround(face_->unitsStrikeout * scale))
                                 : metrics_.ascent / 3;
  // Without an OS/2 average width the advance of x is used instead, at least 1 pixel.
  metrics_.averageCharWidth = face_->unitsAverageWidth > 0
                                  ? static_cast<int>(std::lround(face_->unitsAverageWidth * scale))
                                  : std::max(1, Advance(U'x'));
}

// Code points below 256 sit in a fixed table of lazily rendered glyphs, others in others_; either
// way each is rendered at most once per SizedFont, empty results included.
const Glyph& SizedFont::GlyphOf(char32_t codePoint) {
  if (codePoint < latin_.size()) {
    auto& slot = latin_[codePoint];
    if (!slot) slot = std::make_unique<Glyph>(Render(codePoint));
    return *slot;
  }
  auto found = others_.find(codePoint);
  if (found != others_.end()) return found->second;
  return others_.emplace(codePoint, Render(codePoint)).first->second;
}

// A default Glyph comes back for controls, a face-less font or any FreeType failure; a code point
// the face lacks is drawn from the fallback face at the same char size, with that face's own
// synthetic styles.
Glyph SizedFont::Render(char32_t codePoint) const {
  Glyph glyph;
  if (!face_ || IsControl(codePoint)) return glyph;
  const LoadedFace* source = face_;
  FT_UInt index = FT_Get_Char_Index(source->face, codePoint);
  if (index == 0) {
    source = engine_.FallbackFor(family_, codePoint, bold_, italic_);
    if (!source) return glyph;
    index = FT_Get_Char_Index(source->face, codePoint);
  }
  FT_Face face = source->face;
  // Faces are shared between sizes, so the char size is set again before every load.
  if (FT_Set_Char_Size(face, 0, charSize_, 72, 72) != 0) return glyph;
  // Embedded bitmap strikes are skipped so synthesis and rendering work on the outline, with
  // FreeType's light hinting.
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return glyph;
  // Synthesis changes the outline before rendering, so the bitmap already shows it.
  if (source->embolden) FT_GlyphSlot_Embolden(face->glyph);
  if (source->oblique) FT_GlyphSlot_Oblique(face->glyph);
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return glyph;

  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // advance.x is 26.6 fixed point; adding 32 rounds to the nearest pixel, e.g. 583 (9.11 pixels)
  // gives 9.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // A bitmap other than 8-bit gray keeps its advance but gets no coverage.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.height);
  // Coverage is stretched to 0..255: with 256 gray levels values pass through, with 16 levels a
  // value of 15 becomes 255.
  const int levels = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
  for (int row = 0; row < glyph.height; ++row) {
    // pitch is the byte stride of a source row and can differ from the width, so rows are copied
    // one at a time into a tightly packed buffer.
    const unsigned char* from = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
    std::uint8_t* to = glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width;
    for (int x = 0; x < glyph.width; ++x) {
      to[x] = static_cast<std::uint8_t>(levels == 255 ? from[x] : from[x] * 255 / levels);
    }
  }
  return glyph;
}

}  // namespace platform
