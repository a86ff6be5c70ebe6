/*
 * Checks that TLabel AutoSize re-measures when the caption or font changes, that WordWrap keeps a
 * set width and adds lines, and that with AutoSize off the bounds stay as set.
 */
#include "platform/TLabel.h"

#include <gtest/gtest.h>

namespace {

TEST(LabelTest, AutoSizeFollowsCaptionAndFontAndWordWrapKeepsTheWidth) {
  TLabel label;
  label.SetCaption(u"Fan");
  const int shortWidth = label.Width();
  label.SetCaption(u"Fan Name: a longer caption");
  EXPECT_GT(label.Width(), shortWidth);
  const int lineHeight = label.Height();
  EXPECT_GT(lineHeight, 0);

  label.Font().SetHeight(-30);
  EXPECT_GT(label.Height(), lineHeight) << "a font change re-measures";

  label.Font().SetHeight(-11);
  // Width 60 is too narrow for the long caption, so wrapping must add lines at that width.
  label.SetBounds(0, 0, 60, 10);
  label.SetWordWrap(true);
  EXPECT_EQ(label.Width(), 60);
  EXPECT_GT(label.Height(), lineHeight) << "wrapped onto several lines";

  label.SetAutoSize(false);
  label.SetBounds(0, 0, 240, 64);
  label.SetCaption(u"x");
  EXPECT_EQ(label.Height(), 64) << "without AutoSize the size stays";
}

}  // namespace
