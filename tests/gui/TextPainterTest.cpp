// Text painters: alpha-aware text, measuring with glow margins, the halo, and the settings
// object with its painter front.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PixelSupport.h"
#include "gui/Painter/GsTextRadiationEffect.h"
#include "gui/Painter/OuterGlowTextPainter.h"
#include "gui/Painter/TextPainter.h"

namespace gs {
namespace {

using test::Pixel;
using test::PixelAt;

// Bounding box of the pixels that differ from `background` (empty when none).
TRect ChangedArea(const TBitmap& bitmap, Pixel background) {
  // The box starts inverted, with left and top at the far edges and right and bottom at 0, so the
  // first differing pixel sets all four edges; with no differing pixel it stays inverted and reads
  // as empty.
  TRect box{bitmap.Width(), bitmap.Height(), 0, 0};
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x)
      if (!(PixelAt(bitmap, x, y) == background)) {
        box.Left = std::min(box.Left, x);
        box.Top = std::min(box.Top, y);
        // Right and Bottom are exclusive, hence x + 1 and y + 1.
        box.Right = std::max(box.Right, x + 1);
        box.Bottom = std::max(box.Bottom, y + 1);
      }
  return box.IsEmpty() ? TRect{} : box;
}

// A clear pf32bit bitmap whose canvas font is Verdana 12 px in (red 200, green 100, blue 50).
struct TextTarget : TBitmap {
  TextTarget(int width, int height) : TBitmap(width, height, pf32bit) {
    Canvas().Font().SetName("Verdana");
    Canvas().Font().SetHeight(-12);
    Canvas().Font().SetColor(RGB(200, 100, 50));
  }
};

// Each channel must equal the font colour times coverage over 255, truncated. For alpha 128: r =
// 200*128/255 = 100, g = 100*128/255 = 50, b = 50*128/255 = 25. Untouched pixels have alpha 0 and
// so must be all zeros.
TEST(TextPainter, AlphaTextIsPremultipliedWithCoverageAsAlpha) {
  TextTarget bitmap(80, 24);
  DefaultTextPainter().DrawText(bitmap, u"Hg", Rect(2, 2, 78, 22), DT_LEFT, kBlendedText);
  int strongest = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const Pixel p = PixelAt(bitmap, x, y);
      ASSERT_EQ(p.r, 200 * p.a / 255) << "at " << x << "," << y;
      ASSERT_EQ(p.g, 100 * p.a / 255) << "at " << x << "," << y;
      ASSERT_EQ(p.b, 50 * p.a / 255) << "at " << x << "," << y;
      strongest = std::max(strongest, int(p.a));
    }
  }
  EXPECT_GT(strongest, 200) << "the stems of H are (nearly) fully covered";
}

TEST(TextPainter, ReplaceModeWritesOnlyTheRectangle) {
  const Pixel marker{1, 2, 3, 4};
  TextTarget bitmap(80, 24);
  test::Fill(bitmap, marker);
  // kReplacedText writes every pixel of the rectangle, including those without text, and leaves
  // the marker everywhere outside it.
  DefaultTextPainter().DrawText(bitmap, u"Hg", Rect(10, 2, 60, 22), DT_LEFT, kReplacedText);
  EXPECT_EQ(ChangedArea(bitmap, marker), Rect(10, 2, 60, 22)) << "the whole rectangle is replaced";
  // Column 59 is the last one inside the rectangle, because Right (60) is exclusive.
  EXPECT_EQ(PixelAt(bitmap, 59, 3), (Pixel{0, 0, 0, 0})) << "no text there: transparent";
}

TEST(TextPainter, MeasuringAddsTheGlowMarginAndOffsetOnlyAroundText) {
  TextTarget scratch(1, 1);
  TRect plain{0, 0, 0, 0};
  // The plain painter's measurement is the baseline that the glow cases add to.
  DefaultTextPainter().CalcRect(scratch.Canvas(), u"Glow", plain, DT_SINGLELINE);
  ASSERT_FALSE(plain.IsEmpty());

  struct Case {
    int radius;
    TPoint offset;
  };
  // For example, radius 3 with offset (2, 1) expects the width to grow by 2*3 + 2 = 8 and the
  // height by 2*3 + 1 = 7.
  for (const Case c : {Case{0, {0, 0}}, Case{3, {0, 0}}, Case{3, {2, 1}}, Case{0, {2, 2}}}) {
    TOuterGlowTextPainter painter;
    painter.Radius = c.radius;
    painter.GlowOffset = c.offset;
    TRect measured{0, 0, 0, 0};
    painter.CalcRect(scratch.Canvas(), u"Glow", measured, DT_SINGLELINE);
    EXPECT_EQ(measured.Width(), plain.Width() + 2 * c.radius + c.offset.X) << "radius " << c.radius;
    EXPECT_EQ(measured.Height(), plain.Height() + 2 * c.radius + c.offset.Y)
        << "radius " << c.radius;

    TRect empty{0, 0, 0, 0};
    // With empty text the rectangle stays all zeros for every radius and offset.
    painter.CalcRect(scratch.Canvas(), u"", empty, DT_SINGLELINE);
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(empty, (TRect{0, 0, 0, 0})) << "no margin around nothing";
  }
}

TEST(OuterGlowTextPainter, WithoutRadiusItDrawsJustTheText) {
  TextTarget plain(80, 24), glowless(80, 24);
  DefaultTextPainter().DrawText(plain, u"Fan 1", Rect(0, 0, 80, 24), DT_LEFT);
  TOuterGlowTextPainter painter;
  // This painter is left at its default settings, and its output must match the plain painter
  // pixel for pixel.
  painter.DrawText(glowless, u"Fan 1", Rect(0, 0, 80, 24), DT_LEFT);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 80; ++x)
      ASSERT_EQ(PixelAt(glowless, x, y), PixelAt(plain, x, y)) << x << "," << y;
}

TEST(OuterGlowTextPainter, HaloSurroundsTheTextWithinTheRadius) {
  TextTarget plain(90, 40), glowing(90, 40);
  const int radius = 3;
  // The glow painter insets the text by the radius; draw the plain text where it lands.
  DefaultTextPainter().DrawText(plain, u"Fan",
                                Rect(10 + radius, 5 + radius, 80 - radius, 35 - radius), DT_LEFT);
  TOuterGlowTextPainter painter;
  painter.Radius = radius;
  painter.DrawText(glowing, u"Fan", Rect(10, 5, 80, 35), DT_LEFT);

  // A default Pixel is all zeros, which is the untouched background of a cleared TextTarget.
  const TRect text = ChangedArea(plain, {});
  const TRect halo = ChangedArea(glowing, {});
  ASSERT_FALSE(text.IsEmpty());
  // The halo must reach at least one pixel beyond the text on the left and bottom, but no further
  // than the radius.
  EXPECT_LT(halo.Left, text.Left);
  EXPECT_GE(halo.Left, text.Left - radius);
  EXPECT_GT(halo.Bottom, text.Bottom);
  EXPECT_LE(halo.Bottom, text.Bottom + radius);
  // Just left of the text there is halo in the glow colour (red 255, green 255, blue 191).
  const Pixel beside = PixelAt(glowing, text.Left - 1, (text.Top + text.Bottom) / 2);
  EXPECT_GT(beside.a, 0);
  // The glow's red and green are 255, so their premultiplied values equal alpha. Blue (191)
  // premultiplies to less than alpha, so it is not checked.
  EXPECT_EQ(beside.r, beside.a);
  EXPECT_EQ(beside.g, beside.a);
}

// A painter reuses its rendered layers when a caption comes again unchanged; each change of what
// the caption is drawn from must draw it afresh, exactly as a painter that never drew before.
TEST(OuterGlowTextPainter, ACaptionDrawnAgainAfterAnyChangeMatchesAFreshPainter) {
  // Each case has a label and a change applied between the painter's first and second draw.
  struct Change {
    const char* what;
    std::function<void(TOuterGlowTextPainter&, TextTarget&, std::u16string&, TRect&)> apply;
  };
  const std::vector<Change> changes = {
      {"nothing", [](auto&, auto&, auto&, auto&) {}},
      {"text", [](auto&, auto&, std::u16string& text, auto&) { text = u"Fan 2"; }},
      {"rectangle size", [](auto&, auto&, auto&, TRect& rect) { rect.Right -= 7; }},
      {"font colour", [](auto&, TextTarget& target, auto&,
                         auto&) { target.Canvas().Font().SetColor(RGB(0, 90, 250)); }},
      {"font height",
       [](auto&, TextTarget& target, auto&, auto&) { target.Canvas().Font().SetHeight(-15); }},
      {"font style",
       [](auto&, TextTarget& target, auto&, auto&) { target.Canvas().Font().SetStyle({fsBold}); }},
      {"glow colour",
       [](TOuterGlowTextPainter& p, auto&, auto&, auto&) { p.GlowColor = RGB(0, 255, 0); }},
      {"radius", [](TOuterGlowTextPainter& p, auto&, auto&, auto&) { p.Radius = 4; }},
      {"spread", [](TOuterGlowTextPainter& p, auto&, auto&, auto&) { p.Spread = 200; }},
      {"opacity", [](TOuterGlowTextPainter& p, auto&, auto&, auto&) { p.Opacity = 90; }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    TOuterGlowTextPainter reused;
    reused.Radius = 2;
    TextTarget first(90, 30);
    std::u16string text = u"Fan 1";
    TRect rect = Rect(2, 1, 88, 29);
    reused.DrawText(first, text, rect, DT_LEFT);

    TextTarget again(90, 30);
    // The change is applied after the first draw, so any layers the painter kept from that draw
    // would be out of date.
    change.apply(reused, again, text, rect);
    reused.DrawText(again, text, rect, DT_LEFT);

    TOuterGlowTextPainter fresh;
    // The fresh painter copies the reused painter's settings after the change, and its target
    // copies the changed font. The only remaining difference is what the reused painter kept from
    // its first draw.
    fresh.Radius = reused.Radius;
    fresh.Spread = reused.Spread;
    fresh.Opacity = reused.Opacity;
    fresh.GlowColor = reused.GlowColor;
    TextTarget expected(90, 30);
    expected.Canvas().Font().Assign(again.Canvas().Font());
    fresh.DrawText(expected, text, rect, DT_LEFT);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 90; ++x)
        ASSERT_EQ(PixelAt(again, x, y), PixelAt(expected, x, y)) << x << "," << y;
  }
}

TEST(GsTextRadiationEffect, SettersReportRealChangesAndOffsetIsRadiation) {
  int changes = 0;
  // The closure counts every change the effect reports.
  GsTextRadiationEffect effect([&](TObject*) { ++changes; });
  EXPECT_EQ(effect.Opacity(), 255);
  EXPECT_EQ(effect.Radius(), 0u);
  EXPECT_EQ(effect.Color(), 12582911u);

  // OffsetX and RadiationX read and write one value, and so do OffsetY and RadiationY.
  effect.SetOffsetX(3);
  EXPECT_EQ(effect.RadiationX(), 3);
  effect.SetRadiationY(-2);
  EXPECT_EQ(effect.OffsetY(), -2);
  // Setting a value it already holds reports nothing, and neither does setting opacity to its
  // default of 255. That leaves two reports: offset X and radiation Y.
  effect.SetRadiationX(3);  // same value through the other name
  effect.SetOpacity(255);
  EXPECT_EQ(changes, 2);

  // The copy takes over the settings and the change closure, so its changes add to the same
  // counter.
  GsTextRadiationEffect copy(effect);
  EXPECT_EQ(copy.OffsetX(), 3);
  copy.SetRadius(2);
  EXPECT_EQ(changes, 3) << "the copy reports through the same closure";

  effect.Assign(copy);
  EXPECT_EQ(effect.Radius(), 2u);
  EXPECT_EQ(changes, 4) << "Assign reports once";
}

TEST(GsTextRadiationEffect, PainterUsesTheEffectFontAndMovesByTheOffsetWithinTheRectangle) {
  const Pixel marker{1, 2, 3, 4};
  GsTextRadiationEffect effect;
  effect.Font().SetName("Verdana");
  effect.Font().SetHeight(-12);
  effect.Font().SetColor(clWhite);

  TBitmap still(80, 30, pf32bit), moved(80, 30, pf32bit);
  test::Fill(still, marker);
  test::Fill(moved, marker);
  const TRect rect = Rect(10, 5, 70, 25);
  // Drawing through the effect's painter puts the effect's font on the target canvas, as the next
  // check shows.
  effect.Painter().DrawText(still, u"Go", rect, DT_LEFT);
  EXPECT_EQ(still.Canvas().Font().Name(), "Verdana");
  effect.SetOffsetX(2);
  effect.SetOffsetY(2);
  effect.Painter().DrawText(moved, u"Go", rect, DT_LEFT);

  const TRect a = ChangedArea(still, marker), b = ChangedArea(moved, marker);
  ASSERT_FALSE(a.IsEmpty());
  // The offset moves the changed area by exactly (2, 2), and it still lies within the rectangle.
  EXPECT_EQ(b.Left, a.Left + 2);
  EXPECT_EQ(b.Top, a.Top + 2);
  EXPECT_GE(b.Left, rect.Left);
  EXPECT_LE(b.Right, rect.Right);
  EXPECT_LE(b.Bottom, rect.Bottom);
}

TEST(GsTextRadiationEffect, ChangingTheRadiusRebuildsTheFilterAtTheNextPaint) {
  GsTextRadiationEffect effect;
  effect.SetRadius(3);
  TBitmap target(60, 30, pf32bit);
  effect.Painter().DrawText(target, u"A", Rect(0, 0, 60, 30), DT_LEFT);
  // The first paint builds the glow filter with the effect's radius. The second paint keeps the
  // same object, and after SetRadius the next paint builds one with the new radius.
  ASSERT_NE(effect.Glow().Factory().Cached(), nullptr);
  const NeighborWeightedFilter* first = effect.Glow().Factory().Cached();
  EXPECT_EQ(first->RadiusX(), 3);
  effect.Painter().DrawText(target, u"A", Rect(0, 0, 60, 30), DT_LEFT);
  EXPECT_EQ(effect.Glow().Factory().Cached(), first) << "kept between paints";
  effect.SetRadius(1);
  effect.Painter().DrawText(target, u"A", Rect(0, 0, 60, 30), DT_LEFT);
  EXPECT_EQ(effect.Glow().Factory().Cached()->RadiusX(), 1);
}

}  // namespace
}  // namespace gs
