/*
 * Checks TFont's conversions between pixel height and point size at 96 pixels per inch, its change
 * notifications and copying, how FontEngine sizes faces from a signed height, and how a canvas
 * measures and draws with those fonts. A size of s points is s * 96 / 72 pixels, so 9 points give
 * height -12.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FontEngine.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TFont.h"

namespace {

TEST(Font, SizeAndHeightFollowNinetySixPixelsPerInch) {
  TFont font;
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);  // 8.25 points
  font.SetSize(9);
  EXPECT_EQ(font.Height(), -12);
  font.SetHeight(-13);
  EXPECT_EQ(font.Size(), 10);  // 9.75 rounds up
  font.SetHeight(16);          // a cell height reads as a negative size
  // 16 * 72 / 96 is 12 points, reported with the sign of a cell height.
  EXPECT_EQ(font.Size(), -12);
}

TEST(Font, ChangesNotifyOnlyWhenAValueDiffers) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](TObject*) { ++changes; };
  // These values match the defaults, so none of them counts as a change.
  font.SetName("Tahoma");
  font.SetColor(clWindowText);
  font.SetHeight(-11);
  EXPECT_EQ(changes, 0);
  font.SetName("Arial");
  font.SetStyle({fsBold});
  font.SetColor(clRed);
  EXPECT_EQ(changes, 3);

  TFont other;
  other.SetName("Verdana");
  other.SetHeight(-12);
  other.SetStyle({fsItalic});
  font.Assign(other);
  EXPECT_EQ(changes, 4);  // once for the whole copy
  EXPECT_EQ(font.Name(), "Verdana");
  EXPECT_EQ(font.Height(), -12);
  EXPECT_TRUE(font.Style().Contains(fsItalic));
  EXPECT_FALSE(font.Style().Contains(fsBold));
  // Assigning equal values again fires nothing.
  font.Assign(other);
  EXPECT_EQ(changes, 4);

  TFont copy(font);  // copies values, not the listener
  EXPECT_FALSE(copy.OnChange);
  EXPECT_EQ(copy.Name(), "Verdana");
}

// Negative heights are the em, positive ones the whole cell, as the desktop API sizes fonts.
TEST(Font, HeightSignSelectsEmOrCellHeight) {
  auto& engine = platform::FontEngine::Shared();
  // The lock is held for the whole test while faces are looked up and their metrics read.
  auto lock = engine.Lock();
  const platform::FontMetrics& em12 = engine.Find("Tahoma", false, false, -12).Metrics();
  // -12 asks for an em of exactly 12 pixels; the cell, ascent plus descent, comes out taller.
  EXPECT_DOUBLE_EQ(em12.emHeight, 12.0);
  EXPECT_EQ(em12.lineHeight, em12.ascent + em12.descent);
  EXPECT_GT(em12.lineHeight, 12);  // the cell is taller than the em

  const platform::FontMetrics& cell12 = engine.Find("Tahoma", false, false, 12).Metrics();
  // +12 fixes the cell at 12 pixels, so the em shrinks below 12.
  EXPECT_EQ(cell12.lineHeight, 12);
  EXPECT_LT(cell12.emHeight, 12.0);

  const platform::FontMetrics& bold = engine.Find("Verdana", true, false, 20).Metrics();
  EXPECT_EQ(bold.lineHeight, 20);
}

TEST(Font, CanvasMeasuresLineHeightsByConvention) {
  TBitmap bitmap(4, 4, pf32bit);
  TCanvas& canvas = bitmap.Canvas();
  canvas.Font().SetHeight(12);
  // A positive height sets the cell, so TextHeight returns it exactly.
  EXPECT_EQ(canvas.TextHeight(std::u16string_view(u"Hg")), 12);
  canvas.Font().SetHeight(-24);
  const int big = canvas.TextWidth(std::u16string_view(u"MMMM"));
  canvas.Font().SetHeight(-12);
  const int small = canvas.TextWidth(std::u16string_view(u"MMMM"));
  // Doubling the em roughly doubles the advance widths, with 4 pixels of slack.
  EXPECT_NEAR(big, 2 * small, 4);
  EXPECT_GT(small, 0);
}

}  // namespace

namespace {

std::string InkOf(const TFontStyles& style) {
  TBitmap bitmap(60, 20, pf32bit);
  bitmap.Canvas().Font().SetStyle(style);
  bitmap.Canvas().Font().SetColor(clWhite);
  bitmap.Canvas().TextOut(0, 0, std::string_view("Hello"));
  std::string bytes;
  for (int y = 0; y < bitmap.Height(); ++y)
    bytes.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), bitmap.Stride());
  return bytes;
}

TEST(Font, BoldAndItalicDrawWithOtherFaces) {
  TBitmap scratch(1, 1, pf32bit);
  TCanvas& canvas = scratch.Canvas();
  const int regular = canvas.TextWidth(std::string_view("Hello"));
  canvas.Font().SetStyle({fsBold});
  // Bold measures wider than regular for the same text.
  EXPECT_GT(canvas.TextWidth(std::string_view("Hello")), regular);

  const std::string upright = InkOf({});
  EXPECT_NE(InkOf({fsItalic}), upright);
  EXPECT_NE(InkOf({fsBold}), upright);
}

}  // namespace
