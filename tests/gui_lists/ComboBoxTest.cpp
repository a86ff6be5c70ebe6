// The combo box's drop-down protocol under a shared parent, its index rules and what it paints.
#include <gtest/gtest.h>

#include "ListsFixture.h"
#include "PixelSupport.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/scroll/WdgVerticalScrollBar.h"

namespace gs {
namespace {

using test::ListsFixture;

// Two combos side by side at y 10 under the root, each with four items and OnChange counted.
class ComboBoxTest : public ListsFixture {
 protected:
  // Both combos sit at top 10, at left 10 and left 200. Each records its ItemIndex into its own
  // vector on every OnChange, so a test can tell which combo committed what.
  void SetUp() override {
    ListsFixture::SetUp();
    first = AddCombo(10, firstChanges);
    second = AddCombo(200, secondChanges);
  }

  WdgComboBox* AddCombo(int left, std::vector<int>& changes) {
    auto* combo = new WdgComboBox();
    combo->SetParent(root.get());
    combo->SetLeft(left);
    combo->SetTop(10);
    for (const char16_t* text : {u"Silent", u"Standard", u"Turbo", u"User"})
      combo->Items().Add(text);
    // OnChange hands over a GsWidget, so it is cast back to read the index.
    combo->OnChange = [&changes](GsWidget* sender) {
      changes.push_back(static_cast<WdgComboBox*>(sender)->ItemIndex());
    };
    return combo;
  }

  // Presses and releases the combo's drop button.
  void ClickDropButton(WdgComboBox& combo) {
    WdgButton& button = combo.DropButton();
    // Button coordinates are relative to the combo and the combo's are relative to the root, so
    // both are added. The extra 5 lands the press inside the button rather than on its edge.
    Click(combo.Left() + button.Left() + 5, combo.Top() + button.Top() + 5);
  }

  // The root position of the middle of item `index` of the combo's open list.
  TPoint ItemPoint(WdgComboBox& combo, int index) {
    // ItemRect is in list coordinates. The point is 10 px in from the item's left and at its
    // vertical middle; an item spanning 34 to 50 gives list Top + 42.
    const TRect item = combo.List().ItemRect(index);
    return {combo.List().Left() + item.Left + 10,
            combo.List().Top() + (item.Top + item.Bottom) / 2};
  }

  WdgComboBox* first = nullptr;
  WdgComboBox* second = nullptr;
  std::vector<int> firstChanges, secondChanges;
};

TEST_F(ComboBoxTest, TakesItsSkinAndPlacesTheListBelowItselfWhenOpened) {
  EXPECT_GT(first->Width(), 0);
  EXPECT_GT(first->Height(), 0);
  // The drop button is flush with the combo's right edge.
  EXPECT_EQ(first->DropButton().Left() + first->DropButton().Width(), first->Width());
  EXPECT_EQ(first->DropButton().Top(), 2);
  EXPECT_EQ(first->List().Parent(), root.get()) << "the list is the combo's sibling";
  EXPECT_FALSE(first->DroppedDown());

  ClickDropButton(*first);
  ASSERT_TRUE(first->DroppedDown());
  // The open list starts at the combo's left edge, directly below it, and is 120 px high.
  EXPECT_EQ(first->List().BoundsRect(),
            Bounds(first->Left(), first->Top() + first->Height(), first->List().Width(), 120));
  // Being the last of root's children puts it on top, and PopupOwner names the combo for as long
  // as the list is open.
  EXPECT_EQ(root->Children().back(), &first->List()) << "the open list lies on top";
  EXPECT_EQ(root->PopupOwner, first);

  ClickDropButton(*first);
  EXPECT_FALSE(first->DroppedDown()) << "the drop button toggles";
  EXPECT_EQ(root->PopupOwner, nullptr);
  EXPECT_TRUE(firstChanges.empty()) << "closing by the drop button commits nothing";
}

TEST_F(ComboBoxTest, PressingAnItemOfTheOpenListSelectsItOnce) {
  // The record is cleared after the set-up selection, so only what the clicks cause is checked.
  first->SetItemIndex(0);
  firstChanges.clear();
  ClickDropButton(*first);

  const TPoint item = ItemPoint(*first, 2);
  root->MouseMove({}, item.X, item.Y);
  EXPECT_EQ(first->List().HoverIndex(), 2);
  EXPECT_EQ(first->ItemIndex(), 0) << "hovering does not select";
  root->MouseDown(mbLeft, test::kLeftHeld, item.X, item.Y);
  root->MouseUp(mbLeft, {}, item.X, item.Y);

  // Exactly one entry: the press and the release together commit once.
  EXPECT_EQ(firstChanges, std::vector<int>{2});
  EXPECT_EQ(first->ItemIndex(), 2);
  EXPECT_FALSE(first->DroppedDown());
  EXPECT_EQ(root->PopupOwner, nullptr);
  EXPECT_TRUE(secondChanges.empty());
}

TEST_F(ComboBoxTest, PressesOutsideTheListCloseItAndCommitTheUnchangedIndex) {
  first->SetItemIndex(1);
  firstChanges.clear();
  ClickDropButton(*first);

  Click(first->Left() + 10, first->Top() + 5);  // the combo's own field keeps the list open
  EXPECT_TRUE(first->DroppedDown());
  EXPECT_TRUE(firstChanges.empty());

  // Near the root's bottom-right corner, clear of both combos and the open list.
  Click(390, 290);  // the bare parent
  EXPECT_FALSE(first->DroppedDown());
  EXPECT_EQ(firstChanges, std::vector<int>{1});
}

TEST_F(ComboBoxTest, OpeningTheSecondComboClosesAndCommitsTheFirst) {
  first->SetItemIndex(3);
  firstChanges.clear();
  ClickDropButton(*first);
  // Opening the second combo closes the first and commits its unchanged index 3; PopupOwner moves
  // to the second.
  ClickDropButton(*second);

  EXPECT_FALSE(first->DroppedDown());
  EXPECT_EQ(firstChanges, std::vector<int>{3});
  EXPECT_TRUE(second->DroppedDown());
  EXPECT_EQ(root->PopupOwner, second);
  EXPECT_TRUE(secondChanges.empty());
}

TEST_F(ComboBoxTest, ALongListOpensOnItsSelectionAndItsBarScrollsWithoutClosingIt) {
  // Sixteen more items give 20, too many for the 120 px list, so the bar shows.
  for (int i = 4; i < 20; ++i) first->Items().Add(u"Chassis fan");
  first->SetItemIndex(15);
  firstChanges.clear();
  ClickDropButton(*first);
  WdgListBox& list = first->List();
  ASSERT_TRUE(list.ScrollBar().Visible());
  EXPECT_GE(15, list.TopIndex());
  EXPECT_LE(list.ItemRect(15).Bottom, list.Height()) << "the selected item shows on opening";

  // A press on the track pages up; the list stays open and nothing is committed.
  WdgVerticalScrollBar& bar = list.ScrollBar();
  const int top = list.TopIndex();
  // One pixel below the bar's top, above a thumb that sits low because item 15 is in view.
  Click(list.Left() + bar.Left() + bar.Width() / 2, list.Top() + bar.Top() + 1);
  EXPECT_TRUE(first->DroppedDown());
  EXPECT_LT(list.TopIndex(), top);
  EXPECT_TRUE(firstChanges.empty());

  // A press on an item still picks it.
  const TPoint item = ItemPoint(*first, list.TopIndex());
  Click(item.X, item.Y);
  EXPECT_FALSE(first->DroppedDown());
  // The top shown item is no longer 15 after paging up, so a different index is committed.
  EXPECT_EQ(firstChanges, std::vector<int>{list.ItemIndex()});
  EXPECT_NE(list.ItemIndex(), 15);
}

TEST_F(ComboBoxTest, AShortListHasNoBar) {
  ClickDropButton(*first);
  EXPECT_FALSE(first->List().ScrollBar().Visible());
}

// Clear resets both the selection and the hover to -1. Assign with two items clamps index 3 to 1
// but leaves index 0 in place.
TEST_F(ComboBoxTest, ClearingTheItemsResetsTheIndex) {
  first->SetItemIndex(3);
  first->Items().Clear();
  EXPECT_EQ(first->ItemIndex(), -1);
  EXPECT_EQ(first->List().HoverIndex(), -1);

  WdgListItems two;
  two.Add(u"A");
  two.Add(u"B");
  second->SetItemIndex(3);
  second->Items().Assign(two);
  EXPECT_EQ(second->ItemIndex(), 1) << "an index past the new end moves to the last item";
  EXPECT_EQ(second->Items().Get(1), u"B");
  second->SetItemIndex(0);
  second->Items().Assign(two);
  EXPECT_EQ(second->ItemIndex(), 0) << "an index still in range stays";
}

// Enabled is passed on to the drop button, and a click on the disabled combo does not open it.
TEST_F(ComboBoxTest, DisablingAlsoDisablesTheDropButton) {
  first->SetEnabled(false);
  EXPECT_FALSE(first->DropButton().Enabled());
  ClickDropButton(*first);
  EXPECT_FALSE(first->DroppedDown());
  first->SetEnabled(true);
  EXPECT_TRUE(first->DropButton().Enabled());
}

TEST_F(ComboBoxTest, ShowsOnlyItsBackgroundWithoutASelection) {
  // The field left of the drop button, where the selected text goes.
  const TRect field = Rect(first->Left(), first->Top(), first->Left() + first->DropButton().Left(),
                           first->Top() + first->Height());
  TBitmap frame(400, 300, pf32bit);
  auto paint = [&]() -> const TBitmap& {
    // The frame is cleared before each paint so that an earlier painting does not linger.
    test::Fill(frame, test::Pixel{});
    root->PaintTree(frame);
    return frame;
  };
  auto differingPixels = [&](const TBitmap& a, const TBitmap& b) {
    // Only pixels inside the field are compared.
    int differing = 0;
    for (int y = field.Top; y < field.Bottom; ++y)
      for (int x = field.Left; x < field.Right; ++x)
        differing += !(test::PixelAt(a, x, y) == test::PixelAt(b, x, y));
    return differing;
  };

  // Never attached to root, painted alone at the same place as first.
  WdgComboBox bare;  // background alone: no items at all
  bare.SetLeft(first->Left());
  bare.SetTop(first->Top());
  TBitmap backgroundOnly(400, 300, pf32bit);
  PaintWidget(bare, backgroundOnly);

  first->Items().Clear();
  ASSERT_EQ(first->ItemIndex(), -1);
  EXPECT_EQ(differingPixels(paint(), backgroundOnly), 0);

  first->Items().Add(u"Standard");
  first->SetItemIndex(0);
  EXPECT_GT(differingPixels(paint(), backgroundOnly), 0) << "the selected text is drawn";
}

TEST_F(ComboBoxTest, DeletingAComboOnItsOwnTakesItsListAlong) {
  ClickDropButton(*first);
  const std::size_t before = root->Children().size();
  delete first;
  // Two of root's children go, the combo and its open list, and PopupOwner is cleared.
  EXPECT_EQ(root->Children().size(), before - 2);
  EXPECT_EQ(root->PopupOwner, nullptr);
  Click(390, 290);  // no pop-up owner left to notify

  // Attaching and then detaching leaves the list with no parent again.
  WdgComboBox detached;  // never attached: owns its list outright (leak checks watch this)
  detached.SetParent(root.get());
  detached.SetParent(nullptr);
  EXPECT_EQ(detached.List().Parent(), nullptr);
}

}  // namespace
}  // namespace gs
