// The drop-down list on its own: size, hover tracking, and the hover band's additive look.
#include <gtest/gtest.h>

#include <algorithm>

#include "ListsFixture.h"
#include "PixelSupport.h"
#include "gui/lists/WdgListBox.h"
#include "gui/scroll/MouseWheel.h"
#include "gui/scroll/WdgVerticalScrollBar.h"
#include "gui/widgets/WdgButton.h"

namespace gs {
namespace {

using test::ListsFixture;
using test::Pixel;

class ListBoxTest : public ListsFixture {
 protected:
  void SetUp() override {
    ListsFixture::SetUp();
    list->SetParent(root.get());
    list->SetLeft(20);
    list->SetTop(30);
    for (const char16_t* text : {u"CPU", u"System", u"Chipset"}) list->Items().Add(text);
  }

  TBitmap& Paint() {
    frame.SetPixelFormat(pf32bit);
    frame.SetSize(400, 300);
    test::Fill(frame, Pixel{});
    root->PaintTree(frame);
    return frame;
  }

  WdgListBox* list = new WdgListBox();
  TBitmap frame;
};

TEST_F(ListBoxTest, IsAsWideAsItsPanelAndFiftyHigh) {
  EXPECT_GT(list->Width(), 0);
  EXPECT_EQ(list->Height(), 50);
  EXPECT_EQ(list->ItemIndex(), -1);
  EXPECT_EQ(list->ItemRect(2), Rect(5, 34, list->Width() - 5, 50));
}

TEST_F(ListBoxTest, HoverFollowsTheItemBandsWhateverTheColumn) {
  struct Case {
    int y;
    int hover;
  };
  // Bands are [2 + 16 i, 18 + 16 i); below the last item the hover stays where it was.
  for (Case c : {Case{2, 0}, Case{17, 0}, Case{18, 1}, Case{49, 2}, Case{1, 2}}) {
    root->MouseMove({}, list->Left() + list->Width() - 1, list->Top() + c.y);
    EXPECT_EQ(list->HoverIndex(), c.hover) << "y " << c.y;
  }
  list->SetItemIndex(1);
  EXPECT_EQ(list->HoverIndex(), 1) << "selecting moves the highlight too";
}

TEST_F(ListBoxTest, ThePressPicksTheHoveredItem) {
  root->MouseMove({}, list->Left() + 10, list->Top() + 20);
  root->MouseDown(mbLeft, test::kLeftHeld, list->Left() + 10, list->Top() + 20);
  EXPECT_EQ(list->ItemIndex(), 1);
}

TEST_F(ListBoxTest, ALongListScrollsWithTheWheelAndOpensOnItsSelection) {
  // Ten items in the 120 px drop-down: 7 whole ones fit, so the first shown goes up to 3.
  for (const char16_t* text : {u"Fan 4", u"Fan 5", u"Fan 6", u"Fan 7", u"Fan 8", u"Fan 9", u"Pump"})
    list->Items().Add(text);
  list->SetHeight(120);
  ASSERT_EQ(list->LastTopIndex(), 3);
  const int x = list->Left() + 10;
  auto wheel = [&](int notches, int y) {
    return DispatchMouseWheel(*root, notches, x, list->Top() + y);
  };
  root->MouseMove({}, x, list->Top() + 20);  // item 1's band
  ASSERT_EQ(list->HoverIndex(), 1);
  struct Step {
    int notches;
    int top;
    int hover;  // the item now under the still pointer
  };
  for (const Step& s : {Step{-1, 1, 2}, Step{-5, 3, 4}, Step{2, 1, 2}, Step{9, 0, 1}}) {
    EXPECT_TRUE(wheel(s.notches, 20));
    EXPECT_EQ(list->TopIndex(), s.top) << s.notches << " notches";
    EXPECT_EQ(list->HoverIndex(), s.hover) << s.notches << " notches";
  }
  EXPECT_TRUE(wheel(-3, 20));
  // The items stop left of the scroll bar.
  EXPECT_EQ(list->ItemRect(3), Rect(5, 2, list->ScrollBar().Left() - 3, 18))
      << "item 3 shows first";
  root->MouseDown(mbLeft, test::kLeftHeld, x, list->Top() + 20);
  EXPECT_EQ(list->ItemIndex(), 4) << "a press picks the item shown under the pointer";

  // Opened again after selecting the first item, the list shows it.
  list->SetVisible(false);
  list->SetItemIndex(0);
  list->SetVisible(true);
  EXPECT_EQ(list->TopIndex(), 0);
  list->SetVisible(false);
  list->SetItemIndex(9);
  list->SetVisible(true);
  EXPECT_EQ(list->TopIndex(), 3);

  // Fewer items than fit: the wheel is not taken and nothing moves.
  list->Items().Clear();
  list->Items().Add(u"CPU");
  EXPECT_EQ(list->TopIndex(), 0);
  EXPECT_FALSE(wheel(-1, 10));
}

TEST_F(ListBoxTest, TheBarShowsWhileItemsDoNotFitAndItsThumbReachesTheLastItem) {
  list->SetHeight(120);
  WdgVerticalScrollBar& bar = list->ScrollBar();
  EXPECT_FALSE(bar.Visible()) << "three items fit";
  EXPECT_EQ(list->ItemRect(0).Right, list->Width() - 5) << "without a bar items use the width";

  // Adding is silent: the list is filled, then opened.
  list->SetVisible(false);
  for (int i = 3; i < 44; ++i) list->Items().Add(u"Sensor");
  list->SetVisible(true);
  ASSERT_EQ(list->LastTopIndex(), 44 - 7);
  ASSERT_TRUE(bar.Visible());
  EXPECT_EQ(bar.Max(), list->LastTopIndex());
  EXPECT_LE(bar.Left() + bar.Width(), list->Width());
  EXPECT_LE(bar.Top() + bar.Height(), list->Height()) << "the bar stays inside the panel";
  EXPECT_LE(list->ItemRect(0).Right, bar.Left()) << "no item runs under the bar";

  // The wheel moves the thumb with the items.
  EXPECT_TRUE(DispatchMouseWheel(*root, -4, list->Left() + 10, list->Top() + 20));
  EXPECT_EQ(list->TopIndex(), 4);
  EXPECT_EQ(bar.Position(), 4);

  // Dragging the thumb past the track's end shows the last item whole.
  WdgButton& thumb = bar.Thumb();
  const int x = list->Left() + bar.Left() + thumb.Left() + thumb.Width() / 2;
  const int y = list->Top() + bar.Top() + thumb.Top() + thumb.Height() / 2;
  root->MouseMove({}, x, y);
  root->MouseDown(mbLeft, test::kLeftHeld, x, y);
  root->MouseMove(test::kLeftHeld, x, y + 300);
  root->MouseUp(mbLeft, {}, x, y + 300);
  EXPECT_EQ(list->TopIndex(), list->LastTopIndex());
  EXPECT_LE(list->ItemRect(43).Bottom, list->Height());
  EXPECT_EQ(list->ItemIndex(), -1) << "the drag picked no item";

  // Back to three items: the bar goes and the list shows from the top.
  list->Items().Clear();
  for (const char16_t* text : {u"CPU", u"System", u"Chipset"}) list->Items().Add(text);
  EXPECT_FALSE(bar.Visible());
  EXPECT_EQ(list->TopIndex(), 0);
}

TEST_F(ListBoxTest, TheHoverBandAddsItsColourToThePanel) {
  // A column right of the texts, inside item 0's band.
  const int x = list->Left() + list->Width() - 7, y = list->Top() + 10;
  const Pixel plain = test::PixelAt(Paint(), x, y);
  list->SetItemIndex(0);
  const Pixel hovered = test::PixelAt(Paint(), x, y);

  // 7687696 = red 0x10, green 0x4E, blue 0x75, added with saturation.
  auto add = [](int a, int b) { return static_cast<std::uint8_t>(std::min(255, a + b)); };
  EXPECT_EQ(hovered, (Pixel{add(plain.b, 0x75), add(plain.g, 0x4E), add(plain.r, 0x10), plain.a}));
}

TEST_F(ListBoxTest, TextStaysInsideItsBand) {
  list->Items().Add(u"A very long temperature source name that cannot fit");
  list->SetHeight(120);
  const TRect band = list->ItemRect(3);
  TBitmap withLongItem(0, 0, pf32bit);
  withLongItem.Assign(Paint());
  list->Items().Clear();
  const TBitmap& empty = Paint();

  bool textInBand = false;
  for (int y = band.Top; y < band.Bottom; ++y) {
    for (int x = 0; x < list->Width(); ++x) {
      const bool differs = !(test::PixelAt(withLongItem, list->Left() + x, list->Top() + y) ==
                             test::PixelAt(empty, list->Left() + x, list->Top() + y));
      if (x < band.Left || x >= band.Right) {
        EXPECT_FALSE(differs) << "text outside the band at x " << x;
      }
      textInBand = textInBand || differs;
    }
  }
  EXPECT_TRUE(textInBand);
}

}  // namespace
}  // namespace gs
