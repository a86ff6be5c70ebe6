/*
 * Checks TCanvas text output and measuring on 32-bit bitmaps: DT_CALCRECT, word wrapping,
 * alignment, clipping, UTF-8 versus UTF-16 input, TextOut placement, anti-aliased blending,
 * missing-glyph fallback and underlines. Most tests draw onto Mask bitmaps, opaque black with a
 * white font, and judge the result through InkBounds, which bounds the pixels whose blue byte is
 * no longer zero, or through IsShifted, which compares one drawing with another moved by an
 * offset. Expected sizes and offsets come from the canvas's own TextWidth and TextHeight, so the
 * checks do not depend on exact font metrics.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PixelAssertions.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

namespace {

// A pf32bit bitmap, opaque black (as the toolkit's text masks are), with a white 12-pixel font.
std::unique_ptr<TBitmap> Mask(int width, int height) {
  // Height -12 asks for a 12-pixel em rather than a 12-pixel cell; the black fill makes every
  // unpainted pixel {0, 0, 0, 255}, which IsShifted relies on.
  auto bitmap = std::make_unique<TBitmap>(width, height, pf32bit);
  TCanvas& canvas = bitmap->Canvas();
  canvas.Brush().Color = clBlack;
  canvas.FillRect(Rect(0, 0, width, height));
  canvas.Font().SetName("Tahoma");
  canvas.Font().SetHeight(-12);
  canvas.Font().SetColor(clWhite);
  return bitmap;
}

// The empty string still measures one line, so this is the font's line height without any glyph.
int LineHeight(TCanvas& canvas) { return canvas.TextHeight(std::u16string_view(u"")); }

// True when `moved` is `original` shifted by (dx, dy), with black coming in at the edges.
bool IsShifted(const TBitmap& original, const TBitmap& moved, int dx, int dy) {
  for (int y = 0; y < moved.Height(); ++y) {
    for (int x = 0; x < moved.Width(); ++x) {
      // A pixel of moved at (x, y) must equal original at (x - dx, y - dy); with dx 3, pixel (5,
      // 0) compares with (2, 0), and pixels whose source falls outside original must be opaque
      // black.
      const int ox = x - dx, oy = y - dy;
      const bool inside = ox >= 0 && oy >= 0 && ox < original.Width() && oy < original.Height();
      const Bytes expected = inside ? PixelAt(original, ox, oy) : Bytes{0, 0, 0, 255};
      if (PixelAt(moved, x, y) != expected) return false;
    }
  }
  return true;
}

TEST(CanvasText, CalcRectMeasuresOneLineOrWrappedLines) {
  auto bitmap = Mask(10, 10);
  TCanvas& canvas = bitmap->Canvas();
  const int lineHeight = LineHeight(canvas);
  const std::u16string text = u"alpha beta gamma";

  // A zero-size rectangle: DT_CALCRECT keeps Left and Top, sets Right and Bottom from the measured
  // text, and returns the text height.
  TRect single = Rect(5, 7, 5, 7);
  EXPECT_EQ(
      canvas.DrawText(std::u16string_view(text), single, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT),
      lineHeight);
  EXPECT_EQ(single, Rect(5, 7, 5 + canvas.TextWidth(std::u16string_view(text)), 7 + lineHeight));

  const int twoWords = canvas.TextWidth(std::u16string_view(u"alpha beta"));
  // The width fits exactly "alpha beta", so word breaking pushes "gamma" onto a second line while
  // the width stays the same.
  TRect wrapped = Rect(0, 0, twoWords, 0);
  EXPECT_EQ(canvas.DrawText(std::u16string_view(text), wrapped, DT_WORDBREAK | DT_CALCRECT),
            2 * lineHeight);
  EXPECT_EQ(wrapped, Rect(0, 0, twoWords, 2 * lineHeight));

  TRect lines = Rect(3, 4, 3, 4);  // line breaks without word break: the widest line counts
  // Without DT_SINGLELINE the newline still breaks, so the rectangle becomes as wide as "alpha
  // beta" and two lines tall.
  canvas.DrawText(std::u16string_view(u"ab\nalpha beta"), lines, DT_CALCRECT);
  EXPECT_EQ(lines, Rect(3, 4, 3 + twoWords, 4 + 2 * lineHeight));

  TRect empty = Rect(5, 7, 90, 40);
  // Empty text collapses the rectangle onto its top-left corner and returns 0, even with word
  // breaking asked for.
  EXPECT_EQ(canvas.DrawText(std::u16string_view(u""), empty, DT_WORDBREAK | DT_CALCRECT), 0);
  EXPECT_EQ(empty, Rect(5, 7, 5, 7));
}

TEST(CanvasText, WrappedTextIsDrawnOnTheMeasuredLines) {
  auto bitmap = Mask(120, 60);
  TCanvas& canvas = bitmap->Canvas();
  const int lineHeight = LineHeight(canvas);
  TRect rect = Rect(0, 0, canvas.TextWidth(std::u16string_view(u"alpha beta")), 0);
  // Measures first, so the drawing below goes into the two-line rectangle found here.
  canvas.DrawText(std::u16string_view(u"alpha beta gamma"), rect, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(canvas.DrawText(std::u16string_view(u"alpha beta gamma"), rect, DT_WORDBREAK),
            2 * lineHeight);
  const TRect ink = InkBounds(*bitmap);
  EXPECT_GT(ink.Bottom, lineHeight);  // "gamma" went to the second line
  EXPECT_LE(ink.Bottom, 2 * lineHeight);
  // Wrapping kept every line within the measured width.
  EXPECT_LE(ink.Right, rect.Right);
}

TEST(CanvasText, AlignmentFlagsMoveTheTextByTheFreeSpace) {
  const std::u16string text = u"Wy";
  const TRect box = Rect(10, 0, 90, 30);
  // Each call draws into its own fresh mask, so the drawings can be compared without clearing.
  auto draw = [&](unsigned format) {
    auto bitmap = Mask(100, 30);
    TRect rect = box;
    bitmap->Canvas().DrawText(std::u16string_view(text), rect, DT_SINGLELINE | format);
    return bitmap;
  };
  auto reference = draw(DT_LEFT | DT_TOP);
  const int width = reference->Canvas().TextWidth(std::u16string_view(text));
  const int lineHeight = LineHeight(reference->Canvas());
  ASSERT_FALSE(InkBounds(*reference).IsEmpty());
  // The box is 80 by 30; a 20-pixel-wide text would leave freeX 60, so DT_CENTER must shift it by
  // 30 and DT_RIGHT by 60, with odd free space rounded down by the integer division.
  const int freeX = box.Width() - width, freeY = box.Height() - lineHeight;

  EXPECT_TRUE(IsShifted(*reference, *draw(DT_RIGHT), freeX, 0));
  EXPECT_TRUE(IsShifted(*reference, *draw(DT_CENTER), freeX / 2, 0));
  EXPECT_TRUE(IsShifted(*reference, *draw(DT_VCENTER), 0, freeY / 2));
  EXPECT_TRUE(IsShifted(*reference, *draw(DT_BOTTOM | DT_CENTER), freeX / 2, freeY));

  // Vertical placement needs a single line; otherwise the text stays at the top.
  auto multi = Mask(100, 30);
  TRect rect = box;
  multi->Canvas().DrawText(std::u16string_view(text), rect, DT_VCENTER);
  EXPECT_TRUE(IsShifted(*reference, *multi, 0, 0));
}

TEST(CanvasText, DrawsOnlyInsideTheRectangleUnlessNoClip) {
  const std::u16string text = u"Wide text that overflows";
  // Plain and word-broken drawing must both clip to the rectangle.
  for (unsigned format : {0u, static_cast<unsigned>(DT_WORDBREAK)}) {
    auto bitmap = Mask(60, 40);
    bitmap->Canvas().SetViewportOrigin({3, 2});
    TRect rect = Rect(7, 3, 37, 13);  // device (10, 5, 40, 15)
    bitmap->Canvas().DrawText(std::u16string_view(text), rect, format);
    const TRect ink = InkBounds(*bitmap);
    EXPECT_FALSE(ink.IsEmpty());
    // InkBounds is exclusive at Right and Bottom, so ink reaching device x 39 gives Right 40.
    EXPECT_GE(ink.Left, 10);
    EXPECT_GE(ink.Top, 5);
    EXPECT_LE(ink.Right, 40);
    EXPECT_LE(ink.Bottom, 15);
  }
  auto unclipped = Mask(200, 40);
  TRect rect = Rect(10, 5, 40, 15);
  // The same rectangle with no origin, on a wider bitmap so the overflow can show beyond x 40.
  unclipped->Canvas().DrawText(std::u16string_view(text), rect, DT_NOCLIP);
  EXPECT_GT(InkBounds(*unclipped).Right, 40);

  auto clipped = Mask(200, 40);  // the canvas clip still applies with DT_NOCLIP
  clipped->Canvas().SetClipRect(Rect(0, 0, 30, 40));
  clipped->Canvas().DrawText(std::u16string_view(text), rect, DT_NOCLIP);
  EXPECT_LE(InkBounds(*clipped).Right, 30);
}

TEST(CanvasText, Utf8AndUtf16DrawAndMeasureAlike) {
  const std::u16string wide = u"Gr\u00FC\u00DFe \u03A9 &x\ny";
  const std::string narrow =
      "Gr\xC3\xBC\xC3\x9F"
      "e \xCE\xA9 &x\ny";
  auto a = Mask(80, 40);
  auto b = Mask(80, 40);
  TRect ra = Rect(2, 2, 78, 38), rb = ra;
  // Both strings hold the same text, with a prefix '&' and a newline, so DrawText must return the
  // same height; IsShifted with zero offset then demands identical pixels.
  EXPECT_EQ(a->Canvas().DrawText(std::u16string_view(wide), ra, DT_CENTER),
            b->Canvas().DrawText(std::string_view(narrow), rb, DT_CENTER));
  EXPECT_TRUE(IsShifted(*a, *b, 0, 0));
  // TextOut draws over the DrawText output on both bitmaps, so equal results still need identical
  // pixels.
  a->Canvas().TextOut(1, 20, std::u16string_view(wide));
  b->Canvas().TextOut(1, 20, std::string_view(narrow));
  EXPECT_TRUE(IsShifted(*a, *b, 0, 0));
  EXPECT_EQ(a->Canvas().TextExtent(std::u16string_view(wide)),
            b->Canvas().TextExtent(std::string_view(narrow)));
  TRect ca = Rect(0, 0, 0, 0), cb = ca;
  a->Canvas().DrawText(std::u16string_view(wide), ca, DT_CALCRECT);
  b->Canvas().DrawText(std::string_view(narrow), cb, DT_CALCRECT);
  EXPECT_EQ(ca, cb);
}

TEST(CanvasText, TextOutPutsTheCellTopAtY) {
  auto viaTextOut = Mask(60, 30);
  // The origin {4, 3} moves TextOut(1, 2) to device (5, 5), the top-left corner of the DrawText
  // rectangle below.
  viaTextOut->Canvas().SetViewportOrigin({4, 3});
  viaTextOut->Canvas().TextOut(1, 2, std::string_view("Hey"));
  auto viaDrawText = Mask(60, 30);
  TRect rect = Rect(5, 5, 60, 30);
  viaDrawText->Canvas().DrawText(std::string_view("Hey"), rect, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_TRUE(IsShifted(*viaDrawText, *viaTextOut, 0, 0));
}

// Coverage c mixes toward the font colour: out = dst + (font - dst) * c / 255, rounded.
TEST(CanvasText, CoverageMixesTowardTheFontColour) {
  // With every destination byte zero and a white font, the formula gives out = 255 * c / 255 = c
  // in all four bytes.
  TBitmap coverage(40, 20, pf32bit);  // transparent: every byte becomes the coverage itself
  coverage.Canvas().Font().SetColor(clWhite);
  coverage.Canvas().TextOut(2, 2, std::string_view("Ag"));
  bool partial = false;
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Bytes p = PixelAt(coverage, x, y);
      ASSERT_TRUE(p[0] == p[1] && p[1] == p[2] && p[2] == p[3]) << x << "," << y;
      partial = partial || (p[0] > 0 && p[0] < 255);
    }
  }
  EXPECT_TRUE(partial);  // anti-aliased, not bi-level

  TBitmap coloured(40, 20, pf32bit);
  // Bytes blue 200, green 100, red 10, alpha 60; the font's alpha takes part in the mix as 255.
  FillBytes(coloured, {200, 100, 10, 60});
  coloured.Canvas().Font().SetColor(RGB(250, 0, 40));  // bytes blue 40, green 0, red 250
  coloured.Canvas().TextOut(2, 2, std::string_view("Ag"));
  auto mix = [](int dst, int font, int c) {
    const int delta = (font - dst) * c;
    // Rounds half away from zero: dst 200, font 40 and c 128 give delta -20480, which rounds to
    // -80, so the blue byte becomes 120.
    return dst + (delta >= 0 ? (delta + 127) / 255 : -((-delta + 127) / 255));
  };
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The coverage bitmap drew the same text at the same place, so its blue byte is this pixel's
      // coverage.
      const int c = PixelAt(coverage, x, y)[0];
      ASSERT_EQ(PixelAt(coloured, x, y),
                (Bytes{mix(200, 40, c), mix(100, 0, c), mix(10, 250, c), mix(60, 255, c)}))
          << x << "," << y;
    }
  }
}

TEST(CanvasText, MissingGlyphsFallBackOrDrawNothing) {
  auto bitmap = Mask(60, 20);
  TCanvas& canvas = bitmap->Canvas();
  EXPECT_EQ(canvas.TextWidth(std::u16string_view(u"\U0010FFFD")), 0);  // no font has it
  canvas.Font().SetName("Liberation Sans");
  // After switching faces, this code point is drawn from a fallback face rather than measured as
  // 0.
  EXPECT_GT(canvas.TextWidth(std::u16string_view(u"\u2603")), 0);  // found in another face
  TRect rect = Rect(0, 0, 60, 20);
  // The unavailable code points add nothing, but the one between them still leaves ink.
  canvas.DrawText(std::u16string_view(u"\U0010FFFD\u2603\U0010FFFD"), rect, DT_SINGLELINE);
  EXPECT_FALSE(InkBounds(*bitmap).IsEmpty());
}

TEST(CanvasText, UnderlinesReachBelowTheText) {
  auto plain = Mask(60, 20);
  TRect rect = Rect(0, 0, 60, 20);
  plain->Canvas().DrawText(std::u16string_view(u"ace"), rect, DT_SINGLELINE);
  auto prefixed = Mask(60, 20);
  // The '&' marks the next character for underlining.
  prefixed->Canvas().DrawText(std::u16string_view(u"&ace"), rect, DT_SINGLELINE);
  auto styled = Mask(60, 20);
  styled->Canvas().Font().SetStyle({fsUnderline});
  styled->Canvas().DrawText(std::u16string_view(u"ace"), rect, DT_SINGLELINE);

  const TRect ink = InkBounds(*plain);
  EXPECT_GT(InkBounds(*prefixed).Bottom, ink.Bottom);
  // The prefix underlines the "a" only.
  const int underlinedWidth = plain->Canvas().TextWidth(std::u16string_view(u"a"));
  // From the width of "a" onward both drawings match, so '&' takes no space and only the "a" is
  // underlined.
  for (int y = 0; y < 20; ++y)
    for (int x = underlinedWidth; x < 60; ++x)
      ASSERT_EQ(PixelAt(*prefixed, x, y), PixelAt(*plain, x, y));
  EXPECT_GT(InkBounds(*styled).Bottom, ink.Bottom);
}

}  // namespace
