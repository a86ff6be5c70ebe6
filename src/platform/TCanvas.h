// Drawing on a TBitmap the way the desktop API draws on a device context: a viewport origin that
// moves logical coordinates, an optional clip rectangle in device coordinates, a brush, a pen
// and a font. Every operation clips to the clip rectangle and to the bitmap.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "platform/TFont.h"
#include "platform/Types.h"

class TBitmap;

enum TBrushStyle { bsSolid, bsClear };
enum TPenStyle { psSolid, psClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
};

// Blend settings of the system alpha blend (source-over).
struct TBlendFunction {
  std::uint8_t ConstantAlpha = 255;  // k, applied on top of the per-pixel alpha
  bool SourceHasAlpha = true;        // false: the source counts as opaque (alpha 255)
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& target) : target_(target) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TBitmap& Target() { return target_; }
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  TBrush& Brush() { return brush_; }
  TPen& Pen() { return pen_; }

  // Device position of logical (0, 0).
  TPoint ViewportOrigin() const { return origin_; }
  void SetViewportOrigin(TPoint origin) { origin_ = origin; }
  // Clip rectangle in device coordinates; nullopt = no clipping beyond the bitmap.
  std::optional<TRect> ClipRect() const { return clip_; }
  void SetClipRect(std::optional<TRect> clip) { clip_ = clip; }

  // Fills with the brush colour (nothing with bsClear). On pf32bit targets every pixel drawn by
  // FillRect, the pen and Polygon becomes opaque (alpha 255).
  void FillRect(const TRect& rect);
  // Outline with the pen, inside filled with the brush (as the desktop Rectangle call).
  void Rectangle(const TRect& rect);
  void MoveTo(int x, int y);
  // Line from the pen position to (x, y), excluding the end point; pen width is honoured.
  void LineTo(int x, int y);
  void Polyline(std::span<const TPoint> points);
  // Filled with the brush (even-odd), outlined with the pen.
  void Polygon(std::span<const TPoint> points);
  void Ellipse(const TRect& rect);

  // Opaque copies (the desktop SRCCOPY): every byte of the source area replaces the target's.
  void Draw(int x, int y, const TBitmap& source);
  void StretchDraw(const TRect& dest, const TBitmap& source);  // nearest-neighbour
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

  // The system alpha blend: draws the sourceRect-sized area at sourceOrigin onto dest (no
  // stretching; dest's size is used, cut to what the source has). Per channel, with
  // k = ConstantAlpha and sa = source alpha (255 when !SourceHasAlpha), the exact integer rule
  //   out = min(255, (src * k * 255 + dst * (255 * 255 - sa * k) + 32512) / 65025)
  // which is the real formula dst = src*k/255 + dst*(1 - sa*k/65025) rounded to nearest;
  // the alpha channel follows the same rule with src = sa. Source pixels count as premultiplied.
  void AlphaBlend(const TRect& dest, const TBitmap& source, TPoint sourceOrigin,
                  TBlendFunction blend);

  // Text with a transparent background in the font colour: coverage c (0..255) mixes each colour
  // byte toward the font colour, out = dst + (font - dst) * c / 255 (rounded), and on pf32bit
  // alpha becomes a + (255 - a) * c / 255. Grey-scale anti-aliasing through FreeType.
  void TextOut(int x, int y, std::u16string_view text);
  void TextOut(int x, int y, std::string_view text);
  TPoint TextExtent(std::u16string_view text);  // X = advance width, Y = line height
  int TextWidth(std::u16string_view text) { return TextExtent(text).X; }
  int TextHeight(std::u16string_view text) { return TextExtent(text).Y; }
  TPoint TextExtent(std::string_view text);
  int TextWidth(std::string_view text) { return TextExtent(text).X; }
  int TextHeight(std::string_view text) { return TextExtent(text).Y; }

  // The desktop DrawText: DT_LEFT/CENTER/RIGHT, DT_TOP/VCENTER/BOTTOM (the vertical ones only
  // with DT_SINGLELINE), DT_WORDBREAK (wrap at spaces; a word longer than the line stays whole and
  // overflows, and DT_CALCRECT widens the rect to fit it),
  // line breaks at "\n" / "\r\n" unless DT_SINGLELINE, "&" prefixes unless DT_NOPREFIX,
  // DT_END_ELLIPSIS, DT_NOCLIP, and DT_CALCRECT (measure only: rect keeps Left/Top and gets the
  // width of the longest line and the height of all lines; an empty text gives an empty rect).
  // Returns the height of the text drawn (or measured).
  int DrawText(std::u16string_view text, TRect& rect, unsigned format);
  int DrawText(std::string_view text, TRect& rect, unsigned format);

 private:
  TBitmap& target_;
  TFont font_;
  TBrush brush_;
  TPen pen_;
  TPoint origin_;
  std::optional<TRect> clip_;
  TPoint penPosition_;
};
