// Shortening single-line texts to a width with " ...".
#include <gtest/gtest.h>

#include "gui/lists/FitText.h"
#include "core/support/TextConversion.h"

namespace gs {
namespace {

// Gives the tests a canvas to measure and fit text with 12 px Arial; a negative font height sets
// the character height in pixels. The 8 x 8 bitmap exists only to supply that canvas.
class FitTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas.Font().SetName("Arial");
    canvas.Font().SetHeight(-12);
  }
  TBitmap bitmap{8, 8, pf32bit};
  // Declared after bitmap, so it binds to a bitmap that has already been built.
  TCanvas& canvas = bitmap.Canvas();
};

TEST_F(FitTextTest, KeepsTextsThatFit) {
  const UnicodeString text = u"Standard";
  const int width = MeasureSingleLine(canvas, text);
  // A width equal to the measured width needs no shortening. An empty text at width 0 stays empty.
  EXPECT_EQ(ShortenToFit(canvas, text, width), text) << "exactly as wide as the box fits";
  EXPECT_EQ(ShortenToFit(canvas, u"", 0), u"");
}

TEST_F(FitTextTest, CutsLongTextsToTheirStartAndAnEllipsis) {
  const UnicodeString text = u"Chassis fan 3 behind the memory slots";
  const int full = MeasureSingleLine(canvas, text);
  // Widths run from one pixel short of the full text down to a quarter of it.
  for (int width : {full - 1, full * 3 / 4, full / 2, full / 4}) {
    const UnicodeString shown = ShortenToFit(canvas, text, width);
    SCOPED_TRACE(core::Utf16ToUtf8(shown) + " in " + std::to_string(width));
    ASSERT_GE(shown.size(), 4u);
    // kept is the number of characters left from the start of the original before the
    // four-character " ..." suffix.
    const std::size_t kept = shown.size() - 4;
    EXPECT_EQ(shown.substr(kept), u" ...");
    EXPECT_EQ(shown.substr(0, kept), text.substr(0, kept));
    EXPECT_LT(kept + 1, text.size()) << "at least the overflow and one more character go";
    EXPECT_LE(MeasureSingleLine(canvas, shown), width);

    // The dropped tail (less the one extra character) is the shortest at least as wide as the
    // overflow.
    const int overflow = full - width + MeasureSingleLine(canvas, u" ...");
    auto tailWidth = [&](std::size_t tail) {
      return MeasureSingleLine(canvas, std::u16string_view(text).substr(text.size() - tail));
    };
    // The dropped characters, less the one extra that the line above says always goes.
    const std::size_t tail = text.size() - kept - 1;
    EXPECT_GE(tailWidth(tail), overflow);
    if (tail > 1) {
      EXPECT_LT(tailWidth(tail - 1), overflow);
    }
  }
}

TEST_F(FitTextTest, LeavesOnlyTheEllipsisWhenNothingElseFits) {
  // With no room for even one character, only the ellipsis is returned, although it is wider than
  // 2 or 0.
  EXPECT_EQ(ShortenToFit(canvas, u"Fan", 2), u" ...");
  EXPECT_EQ(ShortenToFit(canvas, u"W", 0), u" ...");
}

}  // namespace
}  // namespace gs
