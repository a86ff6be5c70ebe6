// The canvas's text: TextOut, TextExtent and DrawText on top of the font engine and the layout.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ClippedSurface.h"
#include "platform/FontEngine.h"
#include "platform/TCanvas.h"
#include "platform/TextLayout.h"

using platform::ClippedSurface;
using platform::FontEngine;
using platform::SizedFont;

namespace {

// Each caller takes the engine lock before this and uses the returned font only while it holds it.
SizedFont& FontOf(const TFont& font) {
  const TFontStyles style = font.Style();
  return FontEngine::Shared().Find(font.Name(), style.Contains(fsBold), style.Contains(fsItalic),
                                   font.Height());
}

platform::TextLayout LayoutFor(SizedFont& font, unsigned format, int maxWidth) {
  // A tab is eight average characters wide, e.g. an average of 7 px gives 56 px. The layout's
  // advance function keeps a reference to `font`, so the layout must not outlive it.
  const int tabWidth = 8 * font.Metrics().averageCharWidth;
  return platform::TextLayout([&font](char32_t c) { return font.Advance(c); },
                              platform::TextLayoutOptions{format, maxWidth, tabWidth});
}

// Draws one line with its top-left cell corner at (x, top), in device coordinates.
void DrawLine(ClippedSurface& surface, SizedFont& font, const platform::TextLayout& layout,
              const platform::TextLine& line, int x, int top, const TFont& style) {
  const platform::FontMetrics& metrics = font.Metrics();
  // Glyph rows are placed relative to the baseline: row r of a glyph with top t lands at baseline
  // - t + r.
  const int baseline = top + metrics.ascent;
  const TColor color = style.Color();
  int pen = 0;
  for (std::size_t i = 0; i < line.text.size(); ++i) {
    const char32_t c = line.text[i];
    const platform::Glyph& glyph = font.GlyphOf(c);
    const int left = x + pen + glyph.left;
    for (int row = 0; row < glyph.height; ++row) {
      surface.BlendCoverage(baseline - glyph.top + row, left,
                            glyph.coverage.data() + static_cast<std::size_t>(row) * glyph.width,
                            glyph.width, color);
    }
    // The pen moves by the layout's step rather than the glyph's own advance, so tabs and the
    // per-character underline follow the same widths as layout.Width.
    const int next = layout.Step(c, pen);
    // Underlines the single character the layout marked, spanning exactly its step; -1 marks none,
    // since no index matches it.
    if (static_cast<int>(i) == line.underlined) {
      surface.FillRect(
          Bounds(x + pen, baseline + metrics.underlineOffset, next - pen, metrics.lineThickness),
          color);
    }
    pen = next;
  }
  const TFontStyles styles = style.Style();
  // Style underline and strikeout cover the whole line width, independent of any marked character.
  if (styles.Contains(fsUnderline)) {
    surface.FillRect(
        Bounds(x, baseline + metrics.underlineOffset, line.width, metrics.lineThickness), color);
  }
  if (styles.Contains(fsStrikeOut)) {
    surface.FillRect(
        Bounds(x, baseline - metrics.strikeoutOffset, line.width, metrics.lineThickness), color);
  }
}

// The shared body of the UTF-16 and UTF-8 text calls.
void TextOutCodePoints(TCanvas& canvas, int x, int y, std::u32string_view text) {
  auto lock = FontEngine::Shared().Lock();
  SizedFont& font = FontOf(canvas.Font());
  // One unwrapped line with no prefix processing, so the width limit of 0 is not used for
  // wrapping.
  const platform::TextLayout layout = LayoutFor(font, DT_SINGLELINE | DT_NOPREFIX, 0);
  // The line width comes from the same layout that DrawLine steps through, and -1 means no
  // character gets a mnemonic underline.
  const platform::TextLine line{std::u32string(text), layout.Width(text), -1};
  ClippedSurface surface(canvas.Target(), canvas.ClipRect());
  const TPoint origin = canvas.ViewportOrigin();
  DrawLine(surface, font, layout, line, x + origin.X, y + origin.Y, canvas.Font());
}

TPoint ExtentOfCodePoints(TCanvas& canvas, std::u32string_view text) {
  auto lock = FontEngine::Shared().Lock();
  SizedFont& font = FontOf(canvas.Font());
  const platform::TextLayout layout = LayoutFor(font, DT_SINGLELINE | DT_NOPREFIX, 0);
  // The height is always one line height, even for empty text.
  return TPoint{layout.Width(text), font.Metrics().lineHeight};
}

int DrawCodePoints(TCanvas& canvas, std::u32string_view text, TRect& rect, unsigned format) {
  auto lock = FontEngine::Shared().Lock();
  SizedFont& font = FontOf(canvas.Font());
  const platform::TextLayout layout = LayoutFor(font, format, rect.Width());
  const std::vector<platform::TextLine> lines = layout.Lines(text);
  const int lineHeight = font.Metrics().lineHeight;
  const int height = static_cast<int>(lines.size()) * lineHeight;

  // Measures only: the rect is resized to the widest line and the total height, and nothing is
  // drawn. Empty text collapses it to zero size and returns 0.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    rect.Right = rect.Left + widest;
    rect.Bottom = rect.Top + height;
    return height;
  }
  if (lines.empty()) return 0;

  int top = rect.Top;
  // Vertical placement needs a single line, as in the desktop API.
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = rect.Top + (rect.Height() - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = rect.Bottom - lineHeight;
    }
  }
  const TPoint origin = canvas.ViewportOrigin();
  const TRect device = platform::OffsetRect(rect, origin);
  std::optional<TRect> clip = canvas.ClipRect();
  // Unless DT_NOCLIP is set, drawing is confined to the rect in device coordinates, cut further by
  // any canvas clip.
  if (!(format & DT_NOCLIP)) clip = clip ? platform::IntersectRect(*clip, device) : device;
  ClippedSurface surface(canvas.Target(), clip);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const platform::TextLine& line = lines[i];
    int x = rect.Left;
    if (format & DT_CENTER) {
      // Integer halving truncates toward zero. With a width of 100 and a line of 45, x = Left +
      // 27. With a line of 120, x = Left - 10, so the line overhangs on both sides.
      x = rect.Left + (rect.Width() - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect.Right - line.width;
    }
    DrawLine(surface, font, layout, line, x + origin.X,
             top + static_cast<int>(i) * lineHeight + origin.Y, canvas.Font());
  }
  // The height from rect.Top to the bottom of the last line. A single centred line of 14 in a rect
  // of 30 returns 8 + 14 = 22.
  return top + height - rect.Top;
}

}  // namespace

void TCanvas::TextOut(int x, int y, std::u16string_view text) {
  // Every text overload converts its text to code points and hands it to the shared body above.
  TextOutCodePoints(*this, x, y, platform::ToCodePoints(text));
}

void TCanvas::TextOut(int x, int y, std::string_view text) {
  TextOutCodePoints(*this, x, y, platform::ToCodePoints(text));
}

TPoint TCanvas::TextExtent(std::u16string_view text) {
  return ExtentOfCodePoints(*this, platform::ToCodePoints(text));
}

TPoint TCanvas::TextExtent(std::string_view text) {
  return ExtentOfCodePoints(*this, platform::ToCodePoints(text));
}

int TCanvas::DrawText(std::u16string_view text, TRect& rect, unsigned format) {
  return DrawCodePoints(*this, platform::ToCodePoints(text), rect, format);
}

int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned format) {
  return DrawCodePoints(*this, platform::ToCodePoints(text), rect, format);
}
