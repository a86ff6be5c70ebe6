// LED numbers: which glyph each position shows, in which colour, where the positions sit, and
// that the glyph sets come from the skin without a missing picture.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "SkinSetup.h"
#include "gui/widgets/WdgImage.h"
#include "scenes/shared/NumDigits.h"

namespace {

using sensor_widget_test::SamePixels;

// The skin's glyphs, loaded here independently of the code under test.
class ReferenceGlyphs {
 public:
  ReferenceGlyphs() {
    const char* folders[] = {"Number\\", "Number\\Red\\", "Number\\Yellow\\"};
    const char* suffixes[] = {"", "r", "y"};
    for (int colour = 0; colour < 3; ++colour) {
      for (int digit = 0; digit <= 9; ++digit) {
        char name[8];
        std::snprintf(name, sizeof name, "%02d.png", digit);
        Load(std::string(folders[colour]) + name, std::to_string(digit) + suffixes[colour]);
      }
      Load(std::string(folders[colour]) + "-.png", std::string("-") + suffixes[colour]);
      Load(std::string(folders[colour]) + "point.png", std::string(".") + suffixes[colour]);
    }
  }

  // "4" for a normal 4, "4r" red, "4y" yellow, "-" and "." for sign and point, "_" for a blank.
  std::string Name(const TBitmap& shown) const {
    for (std::size_t i = 0; i < count_; ++i)
      if (SamePixels(shown, glyphs_[i])) return names_[i];
    if (shown.Width() == glyphs_[10].Width() && shown.Height() == glyphs_[10].Height() &&
        IsTransparent(shown))
      return "_";
    return "?";
  }

 private:
  void Load(const std::string& path, const std::string& name) {
    gs::LoadImage(gs::ResourceFolder() + std::u16string(path.begin(), path.end()), glyphs_[count_]);
    names_[count_++] = name;
  }
  static bool IsTransparent(const TBitmap& bitmap) {
    for (int row = 0; row < bitmap.Height(); ++row)
      for (int i = 0; i < bitmap.Width() * 4; ++i)
        if (bitmap.ScanLine(row)[i] != 0) return false;
    return true;
  }

  std::array<TBitmap, 36> glyphs_;
  std::array<std::string, 36> names_;
  std::size_t count_ = 0;
};

const ReferenceGlyphs& Glyphs() {
  static const ReferenceGlyphs glyphs;
  return glyphs;
}

// What the number shows, position by position: "_ _ 4r 5r".
std::string Shown(const NumDigits& number) {
  std::string shown;
  auto add = [&shown](const LedDigit& digit) {
    if (!shown.empty()) shown += ' ';
    shown += Glyphs().Name(digit.Image()->Picture());
  };
  for (const LedDigit& digit : number.IntegerDigits()) add(digit);
  for (const LedDigit& digit : number.FractionDigits()) add(digit);
  return shown;
}

TEST(NumDigits, ShowsValuesWithBlankLeadingPositions) {
  struct Case {
    unsigned integers, fractions;
    double value;
    int colour;
    const char* shown;
  } cases[] = {
      {3, 0, 45, kLedRed, "_ _ 4r 5r"},
      {2, 3, 1.225, kLedNormal, "_ _ 1 . 2 2 5"},
      {4, 0, 12345, kLedNormal, "_ 2 3 4 5"},
      {4, 0, -7, kLedYellow, "- _ _ _ 7y"},
      {3, 0, 0, kLedRed, "_ _ _ 0r"},
      {3, 0, 45.9, kLedNormal, "_ _ 4 5"},
      {3, 1, -0.25, kLedRed, "- _ _ 0r . 3r"},
      {2, 2, 3.04, kLedNormal, "_ _ 3 . 0 4"},
      {2, 3, 1.9996, kLedNormal, "_ _ 2 . 0 0 0"},  // the rounding carries into the integer
      {3, 0, 1e12, kLedNormal, "_ 6 4 7"},          // int range saturates, no overflow
      {3, 0, 5, 7, "_ _ _ 5"},                      // unknown colours draw normal
  };
  for (const Case& c : cases) {
    NumDigits number(c.integers, c.fractions);
    number.SetValue(c.value, c.colour);
    EXPECT_EQ(Shown(number), c.shown) << c.value;
  }
}

TEST(NumDigits, StartsAtZeroAndFollowsLaterValues) {
  NumDigits number(3, 0);
  EXPECT_EQ(Shown(number), "_ _ _ 0");
  number.SetValue(-123, kLedRed);
  EXPECT_EQ(Shown(number), "- 1r 2r 3r");
  number.SetValue(8, kLedNormal);
  EXPECT_EQ(Shown(number), "_ _ _ 8");
}

// No reading: a dash in every digit position, the sign blank and the point as it is; the next
// value shows again.
TEST(NumDigits, DashesForNoReadingAndBackToTheValue) {
  NumDigits temperature(3, 0);
  temperature.ShowDashes(kLedRed);
  EXPECT_EQ(Shown(temperature), "_ -r -r -r");
  temperature.SetValue(45, kLedNormal);
  EXPECT_EQ(Shown(temperature), "_ _ 4 5");

  NumDigits voltage(2, 3);
  voltage.SetValue(-1.5, kLedNormal);
  voltage.ShowDashes(kLedRed);
  EXPECT_EQ(Shown(voltage), "_ -r -r . -r -r -r");
}

TEST(NumDigits, PlacesThePositionsInARow) {
  NumDigits number(2, 3);
  EXPECT_EQ(number.Width(), 36);
  EXPECT_EQ(number.Height(), 54);
  const int expectedLefts[] = {0, 13, 26, 43, 47, 60, 73};
  std::size_t i = 0;
  for (const auto* digits : {&number.IntegerDigits(), &number.FractionDigits()}) {
    for (const LedDigit& digit : *digits) {
      EXPECT_EQ(digit.Image()->Parent(), &number);
      EXPECT_EQ(digit.Image()->Left(), expectedLefts[i++]);
      EXPECT_EQ(digit.Image()->Top(), 0);
      EXPECT_TRUE(digit.Image()->IgnoreMouse);
    }
  }
  EXPECT_EQ(i, std::size(expectedLefts));
  EXPECT_TRUE(NumDigits(3, 0).FractionDigits().empty());
}

TEST(NumDigits, SettingAValueAsksForARepaint) {
  gs::GsWidget root;
  int repaints = 0;
  root.SetHostInvalidate([&repaints] { ++repaints; });
  auto* number = new NumDigits(3, 0);
  number->SetParent(&root);
  repaints = 0;
  number->SetValue(12, kLedNormal);
  EXPECT_EQ(repaints, 1);
}

TEST(NumDigits, EveryGlyphOfTheSkinLoads) {
  NumDigits number(1, 1);
  Glyphs();
  EXPECT_EQ(sensor_widget_test::ImageLoadFailures(), "");
}

}  // namespace
