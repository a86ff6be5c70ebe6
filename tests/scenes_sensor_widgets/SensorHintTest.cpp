// The hot-spot hint: its pieces and size from the skin, where ShowAt puts it, and that it stays on
// top of its siblings.
#include <gtest/gtest.h>

#include <memory>

#include "SkinSetup.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/sensor/SensorHint.h"

namespace {

using sensor_widget_test::SamePixels;

std::unique_ptr<TBitmap> SkinPicture(const char16_t* name) {
  auto picture = std::make_unique<TBitmap>();
  gs::LoadImage(gs::ResourceFolder() + u"popup_small2\\" + name, *picture);
  return picture;
}

// The bubble's own size sets the expected hint size, so the test stops at once if this picture did
// not load, rather than comparing against an empty bitmap.
TEST(SensorHint, TakesTheBubbleSizeAndTheIconOfItsKind) {
  const auto bubble = SkinPicture(u"popup_small_bg02.png");
  ASSERT_FALSE(bubble->Empty());
  struct Case {
    int kind;
    const char16_t* icon;
  } cases[] = {{SensorHint::kTemperature, u"temp_small_icon.png"},
               {SensorHint::kFan, u"fan_small_icon.png"},
               {7, u"temp_small_icon.png"}};
  for (const Case& c : cases) {
    SensorHint hint(c.kind);
    EXPECT_FALSE(hint.Visible());
    EXPECT_EQ(hint.Width(), bubble->Width());
    EXPECT_EQ(hint.Height(), bubble->Height());
    EXPECT_TRUE(SamePixels(hint.Icon().Picture(), *SkinPicture(c.icon))) << "kind " << c.kind;
    // The icon sits at (6, 16) at the size of its own picture.
    EXPECT_EQ(hint.Icon().BoundsRect(),
              Bounds(6, 16, hint.Icon().Picture().Width(), hint.Icon().Picture().Height()));
  }
  EXPECT_EQ(sensor_widget_test::ImageLoadFailures(), "");
}

TEST(SensorHint, LongTextWrapsInsideTheLabelAndTheBubbleKeepsItsSize) {
  SensorHint hint(SensorHint::kFan);
  const int width = hint.Width(), height = hint.Height();
  hint.SetText(u"Chassis fan 3 beside the memory slots, upper edge");
  gs::WdgLabel& label = hint.TextLabel();
  EXPECT_EQ(label.Caption(), u"Chassis fan 3 beside the memory slots, upper edge");
  // The label keeps these fixed bounds however long the text is, and word wrap keeps the text
  // inside them.
  EXPECT_EQ(label.BoundsRect(), Bounds(30, 0, 100, 60));
  EXPECT_TRUE(label.WordWrap());
  EXPECT_EQ(label.Layout(), tlCenter);
  EXPECT_EQ(hint.Width(), width);
  EXPECT_EQ(hint.Height(), height);
}

TEST(SensorHint, ShowAtPlacesItBelowRightAndNeverAboveTheTop) {
  struct Case {
    int x, y, left, top;
  } cases[] = {{5, -30, 25, 0}, {100, 50, 120, 60}, {0, -10, 20, 0}, {-50, -9, -30, 1}};
  for (const Case& c : cases) {
    SensorHint hint(SensorHint::kTemperature);
    hint.ShowAt(c.x, c.y);
    EXPECT_EQ(hint.Left(), c.left) << c.x << ", " << c.y;
    EXPECT_EQ(hint.Top(), c.top) << c.x << ", " << c.y;
    EXPECT_TRUE(hint.Visible());
  }
}

// Calling ShowAt on a hint that is already shown must raise it to the last child, which is painted
// last and so appears in front, and must ask its root for exactly one repaint.
TEST(SensorHint, ShowingAgainMovesItToTheFrontAndRepaints) {
  gs::GsWidget background;
  int repaints = 0;
  background.SetHostInvalidate([&repaints] { ++repaints; });
  auto* hint = new SensorHint(SensorHint::kTemperature);
  hint->SetParent(&background);
  hint->ShowAt(10, 10);
  auto* later = new gs::GsWidget();
  later->SetParent(&background);
  ASSERT_EQ(background.Children().back(), later);

  repaints = 0;
  hint->ShowAt(40, 50);
  EXPECT_EQ(background.Children().back(), hint);
  // 40 + 20 and 50 + 10 both give 60.
  EXPECT_EQ(hint->BoundsRect().Left, 60);
  EXPECT_EQ(hint->Top(), 60);
  EXPECT_EQ(repaints, 1);

  hint->Hide();
  EXPECT_FALSE(hint->Visible());
}

TEST(SensorHint, PaintsItsBubbleUnderItsChildren) {
  SensorHint hint(SensorHint::kTemperature);
  // -20 + 20 and -10 + 10 place the hint at the origin, so the frame covers it exactly.
  hint.ShowAt(-20, -10);  // at (0, 0)
  TBitmap frame(hint.Width(), hint.Height(), pf32bit);
  hint.PaintTree(frame);
  int covered = 0;
  for (int row = 0; row < frame.Height(); ++row)
    for (int x = 0; x < frame.Width(); ++x) covered += frame.ScanLine(row)[x * 4 + 3] != 0;
  EXPECT_GT(covered, frame.Width() * frame.Height() / 2);
}

}  // namespace
