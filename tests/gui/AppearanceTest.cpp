// State bitmaps and caption effects of the skinned controls: fallbacks, change reports and the
// variants made on first use.
#include <gtest/gtest.h>

#include "gui/widgets/GsButtonAppearance.h"
#include "gui/widgets/GsButtonOuterGlowTextEffect.h"
#include "gui/widgets/GsTextMargins.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"

namespace gs {
namespace {

// GetBitmap walks a fallback chain when the asked look's bitmap is empty. SetSize(2, 2) is what
// makes a look present here. Sunken falls back to hovered, then raised. Focused and active fall
// back to hovered. Disabled goes straight to raised. Values outside the known looks, such as 7 and
// -1, are treated as raised.
TEST(GsButtonAppearance, EmptyLooksFallBackToRelatedOnes) {
  struct Case {
    std::vector<int> present;  // looks that have a bitmap
    int asked;
    int shown;
  };
  const Case cases[] = {
      {{lookRaised}, lookHovered, lookRaised},
      {{lookRaised}, lookSunken, lookRaised},  // sunken -> hovered -> raised
      {{lookRaised, lookHovered}, lookSunken, lookHovered},
      {{lookRaised, lookHovered}, lookFocused, lookHovered},
      {{lookRaised, lookHovered}, lookActive, lookHovered},
      {{lookRaised, lookHovered}, lookDisabled, lookRaised},
      {{lookRaised, lookSunken}, lookSunken, lookSunken},
      {{lookRaised, lookSunken}, 7, lookRaised},  // unknown looks count as raised
      {{lookRaised, lookSunken}, -1, lookRaised},
      {{}, lookHovered, lookRaised},  // nothing at all: the empty raised bitmap
  };
  for (const Case& c : cases) {
    GsButtonAppearance appearance;
    for (int look : c.present) appearance.Bitmap(look).SetSize(2, 2);
    // Addresses are compared, so the check proves the very bitmap object held for the fallback
    // look is returned.
    EXPECT_EQ(&appearance.GetBitmap(c.asked), &appearance.Bitmap(c.shown))
        << "asked for look " << c.asked;
  }
}

// A checkbox keeps one set of looks for each check state. A state's own fallback comes first:
// checked-hovered gives checked-raised. Only a state with no bitmap of its own goes over to
// unchecked, as grayed-hovered gives unchecked-hovered.
TEST(GsCheckBoxAppearance, CheckStatesWithoutTheLookShowUnchecked) {
  GsCheckBoxAppearance appearance;
  appearance.Unchecked().Raised().SetSize(2, 2);
  appearance.Unchecked().Hovered().SetSize(2, 2);
  appearance.Checked().Raised().SetSize(2, 2);
  EXPECT_EQ(&appearance.GetBitmap(csChecked, lookRaised), &appearance.Checked().Raised());
  EXPECT_EQ(&appearance.GetBitmap(csChecked, lookHovered), &appearance.Checked().Raised())
      << "the checked member's own fallback comes first";
  EXPECT_EQ(&appearance.GetBitmap(csGrayed, lookHovered), &appearance.Unchecked().Hovered());
  EXPECT_EQ(&appearance.GetBitmap(csUnchecked, lookDisabled), &appearance.Unchecked().Raised());
}

// Each change reports one index that combines the check-state member and the look that changed.
// The three edits here must report 0, 8 and 12, in that order.
TEST(GsCheckBoxAppearance, ChangesAreReportedWithTheMemberIndex) {
  GsCheckBoxAppearance appearance;
  std::vector<int> indices;
  appearance.OnChange = [&](TObject*, int index) { indices.push_back(index); };
  appearance.Unchecked().Raised().SetSize(1, 1);
  appearance.Checked().Hovered().SetSize(1, 1);
  appearance.Gray().Raised().SetSize(1, 1);
  EXPECT_EQ(indices, (std::vector<int>{0, 8, 12}));
}

// Only the raised bitmap sets the size. On the checkbox, only the unchecked member's raised bitmap
// does, so a 50 x 50 checked bitmap leaves the width at 0.
TEST(SkinnedControls, FollowTheSizeOfTheirNormalBitmapOnly) {
  WdgButton button;
  button.Appearance().Raised().SetSize(30, 12);
  EXPECT_EQ(button.BoundsRect(), Rect(0, 0, 30, 12));
  button.Appearance().Hovered().SetSize(50, 50);
  EXPECT_EQ(button.BoundsRect(), Rect(0, 0, 30, 12));

  WdgCheckBox box;
  box.Appearance().Checked().Raised().SetSize(50, 50);
  EXPECT_EQ(box.Width(), 0);
  box.Appearance().Unchecked().Raised().SetSize(16, 14);
  EXPECT_EQ(box.BoundsRect(), Rect(0, 0, 16, 14));
}

// Every look other than raised is made from Raised the first time it is accessed, so Raised is set
// up before any other look is touched. Sunken takes only the font and keeps its own radius, colour
// and 2 px offsets. Hovered, focused and active copy radius, colour and font. Disabled copies the
// radius but uses clGrayText for its font. An unknown look, 9, paints with the raised painter.
TEST(GsButtonOuterGlowTextEffect, LooksAreMadeFromRaisedOnFirstUse) {
  GsButtonOuterGlowTextEffect effects;
  effects.Raised().Font().SetColor(clRed);
  effects.Raised().Font().SetName("Verdana");
  effects.Raised().SetRadius(2);
  effects.Raised().SetColor(clBlue);

  EXPECT_EQ(effects.Sunken().Font().Name(), "Verdana");
  EXPECT_EQ(effects.Sunken().Font().Color(), clRed);
  EXPECT_EQ(effects.Sunken().Radius(), 0u) << "only the font is taken over";
  EXPECT_EQ(effects.Sunken().Color(), 12582911u);
  EXPECT_EQ(effects.Sunken().OffsetX(), 2);
  EXPECT_EQ(effects.Sunken().OffsetY(), 2);
  for (GsTextRadiationEffect* copy : {&effects.Hovered(), &effects.Focused(), &effects.Active()}) {
    EXPECT_EQ(copy->Radius(), 2u);
    EXPECT_EQ(copy->Color(), clBlue);
    EXPECT_EQ(copy->Font().Color(), clRed);
  }
  EXPECT_EQ(effects.Disabled().Font().Color(), clGrayText);
  EXPECT_EQ(effects.Disabled().Radius(), 2u);
  EXPECT_EQ(&effects.GetPainter(0, 9), &effects.Raised().Painter());
  EXPECT_EQ(&effects.GetPainter(0, lookDisabled), &effects.Disabled().Painter());

  std::vector<int> indices;
  effects.OnChange = [&](TObject*, int index) { indices.push_back(index); };
  effects.Hovered().SetRadius(5);
  EXPECT_EQ(indices, (std::vector<int>{lookHovered}));
}

// Checked copies unchecked whole. Grayed copies the radius but gives the font clGray. The unknown
// check state 5 paints with unchecked's painter.
TEST(GsCheckBoxOuterGlowTextEffect, CheckedCopiesUncheckedAndGrayedIsGrey) {
  GsCheckBoxOuterGlowTextEffect effects;
  effects.Unchecked().Raised().SetRadius(3);
  effects.Unchecked().Raised().Font().SetColor(clYellow);
  EXPECT_EQ(effects.Checked().Raised().Radius(), 3u);
  EXPECT_EQ(effects.Checked().Raised().Font().Color(), clYellow);
  EXPECT_EQ(effects.Grayed().Raised().Radius(), 3u);
  EXPECT_EQ(effects.Grayed().Raised().Font().Color(), clGray);
  EXPECT_EQ(&effects.GetPainter(csChecked, lookHovered), &effects.Checked().Hovered().Painter());
  EXPECT_EQ(&effects.GetPainter(5, lookRaised), &effects.Unchecked().Raised().Painter());
}

// The second expectation counts both setters, even SetLeft(0), which changes nothing. Assign
// reports once for all four sides and also overwrites top 4 with other's 0. So the final inset
// only cuts right 3 and bottom 1: 20 x 10 becomes 17 x 9.
TEST(GsTextMargins, EverySetterReportsAndAssignReportsOnce) {
  GsTextMargins margins, other;
  int changes = 0;
  margins.OnChange = [&](TObject*) { ++changes; };
  margins.SetLeft(0);
  margins.SetTop(4);
  EXPECT_EQ(changes, 2) << "also when unchanged";
  other.SetRight(3);
  other.SetBottom(1);
  margins.Assign(other);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(margins.Inset(Rect(0, 0, 20, 10)), Rect(0, 0, 17, 9));
}

}  // namespace
}  // namespace gs
