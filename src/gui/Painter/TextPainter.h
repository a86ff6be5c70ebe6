// Text painters draw captions with anti-aliased text that carries its own alpha, so the text can
// be composited onto the transparent back buffers of the widget tree. TTextPainter draws plain
// text; TRadiateTextPainter and TOuterGlowTextPainter add a glow.
//
// Every painter keeps its scratch layers between draws, and a caption drawn again exactly as last
// time (captions are painted on every frame) reuses the rendered layer; painters run on the main
// thread only.
#pragma once

#include <string_view>

#include "gui/Painter/RenderedText.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

namespace gs {

// How a painter puts its text onto the target.
struct TextMode {
  bool replace = false;  // the rectangle is replaced by the composed text (opaque copy)
  bool alpha = true;     // alpha-aware: premultiplied text with coverage as alpha, blended
};
inline constexpr TextMode kBlendedText{false, true};  // what the widgets use
inline constexpr TextMode kReplacedText{true, true};
inline constexpr TextMode kPlainText{false, false};  // the canvas's own DrawText

// Where a painter draws: a canvas, and the bitmap behind it when drawn through a bitmap slot.
struct TextSurface {
  TCanvas& canvas;
  TBitmap* bitmap = nullptr;
};

class TTextPainter {
 public:
  TTextPainter() = default;
  virtual ~TTextPainter() = default;
  TTextPainter(const TTextPainter&) = delete;
  TTextPainter& operator=(const TTextPainter&) = delete;

  // Draws `text` in the canvas font into `rect` (DT_* `format`); empty text or rect draws
  // nothing. The 8-bit variants convert and behave identically.
  void DrawText(TCanvas& canvas, std::string_view text, const TRect& rect, unsigned format,
                TextMode mode = kBlendedText);
  void DrawText(TCanvas& canvas, std::u16string_view text, const TRect& rect, unsigned format,
                TextMode mode = kBlendedText);
  void DrawText(TBitmap& bitmap, std::string_view text, const TRect& rect, unsigned format,
                TextMode mode = kBlendedText);
  void DrawText(TBitmap& bitmap, std::u16string_view text, const TRect& rect, unsigned format,
                TextMode mode = kBlendedText);
  // Measures the text in place (DT_CALCRECT), with whatever margin the painter draws around it.
  void CalcRect(TCanvas& canvas, std::string_view text, TRect& rect, unsigned format);
  void CalcRect(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format);

 protected:
  virtual void Draw(TextSurface target, std::u16string_view text, const TRect& rect,
                    unsigned format, TextMode mode);
  virtual void Measure(TCanvas& canvas, std::u16string_view text, TRect& rect, unsigned format);

  // The base painter's drawing, for subclasses that put their own work around it.
  void DrawPlainText(TextSurface target, std::u16string_view text, const TRect& rect,
                     unsigned format, TextMode mode);

  // Writes the text into `rect` of `bitmap` (logical coordinates of its canvas, honouring the
  // clip) premultiplied in the font colour, with its coverage as alpha.
  void AlphaText(TBitmap& bitmap, std::u16string_view text, const TRect& rect, unsigned format);
  // A pf32bit scratch layer of the given size with `font`; its pixels are left as they were.
  static TBitmap& PrepareLayer(TBitmap& layer, int width, int height, const TFont& font);
  // Puts a layer the size of `rect` onto the target: blended (premultiplied source) when
  // `alpha`, else through the 24-bit straight-alpha blend.
  static void CompositeLayer(TextSurface target, const TBitmap& layer, const TRect& rect,
                             bool alpha);

 private:
  TBitmap mask_;             // white text on black: coverage in every colour byte
  TBitmap layer_;            // AlphaText result before it is composited
  RenderedText layerHolds_;  // what layer_ holds; an empty text when nothing valid
};

// One shared plain painter, created on first use and kept for the life of the program.
TTextPainter& DefaultTextPainter();

}  // namespace gs
