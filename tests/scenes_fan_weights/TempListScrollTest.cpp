// The fan control scene's temperature list with more sources than its twelve-row window: the
// rows scroll, and the link icons, lines and drops follow the rows on screen.
#include "scenes/fancontrol/TempListScroller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FanWidgetsFixture.h"
#include "gui/scroll/MouseWheel.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "core/support/TextConversion.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/fancontrol/WeightConnect.h"

namespace fan_widgets_test {
namespace {

constexpr int kTop = 77, kPitch = 24, kShown = 12;

// The scene's list and weights, wired as the scene wires them, with `rows` sources.
class TempListScrollTest : public FanWidgetsFixture {
 protected:
  void Build(int rows) {
    panel.root = root.get();
    for (int i = 0; i < rows; ++i) {
      auto* row = new WdgTempItem(i);
      row->SetParent(root.get());
      row->SetName(u"Source " + core::Utf8ToUtf16(std::to_string(i)));
      panel.tempItems.push_back(row);
    }
    AddWeightBoxesAndIndicator(panel);
    scroller = std::make_unique<TempListScroller>(
        *root, panel.tempItems, TempListScroller::Layout{568, kTop, kPitch, kShown, 818, 79});
    for (WdgTempItem* row : panel.tempItems)
      row->OnWheel = [this](int notches) { return scroller->TakeWheel(notches); };
    panel.rowTop = [this](int row) { return scroller->ShownTop(row); };
    panel.indicator->RowLineY = [this](int row) { return scroller->LineY(row); };
    for (int k = 0; k < 3; ++k) {
      connectors.push_back(std::make_unique<WeightConnect>(&panel, k));
      panel.connectors.push_back(connectors.back().get());
    }
    scroller->OnScrolled = [this] {
      for (auto& connector : connectors) connector->FollowRow();
    };
    scroller->Show();
  }

  WdgTempItem& Row(int i) { return *panel.tempItems[static_cast<std::size_t>(i)]; }
  WeightConnect& Connector(int k) { return *connectors[static_cast<std::size_t>(k)]; }
  bool Wheel(int notches) { return gs::DispatchMouseWheel(*root, notches, 650, kTop + 40); }
  // The icon's top beside a row whose top is at `rowTop`.
  int IconTopBeside(int rowTop) {
    return rowTop + (WdgTempItem::kHeight - Connector(0).LinkIcon().Height()) / 2 - 3;
  }

  WeightPanel panel;
  std::unique_ptr<TempListScroller> scroller;
  std::vector<std::unique_ptr<WeightConnect>> connectors;
};

TEST_F(TempListScrollTest, TwelveSourcesStayAsTheyAreWithoutABar) {
  Build(kShown);
  for (int i = 0; i < kShown; ++i) {
    EXPECT_EQ(Row(i).Top(), kTop + kPitch * i);
    EXPECT_TRUE(Row(i).Visible());
  }
  EXPECT_FALSE(scroller->ScrollBar().Visible());
  EXPECT_FALSE(Wheel(-1)) << "nothing to scroll: the turn is not taken";
  EXPECT_EQ(Row(0).Top(), kTop);
}

TEST_F(TempListScrollTest, ManySourcesScrollAndOnlyTheWindowsRowsShow) {
  Build(20);
  EXPECT_TRUE(scroller->ScrollBar().Visible());
  EXPECT_EQ(scroller->LastFirstRow(), 8);
  struct Step {
    int notches;
    int first;
  };
  for (const Step& s : {Step{0, 0}, Step{-1, 3}, Step{-2, 8}, Step{1, 5}}) {
    if (s.notches != 0) {
      EXPECT_TRUE(Wheel(s.notches));
    }
    ASSERT_EQ(scroller->FirstRow(), s.first);
    for (int i = 0; i < 20; ++i) {
      SCOPED_TRACE(testing::Message() << "first " << s.first << " row " << i);
      const bool inWindow = i >= s.first && i < s.first + kShown;
      EXPECT_EQ(Row(i).Visible(), inWindow);
      if (inWindow) {
        EXPECT_EQ(Row(i).Top(), kTop + kPitch * (i - s.first));
      }
    }
  }
  scroller->Hide();
  EXPECT_FALSE(scroller->ScrollBar().Visible());
}

TEST_F(TempListScrollTest, LinksFollowTheirRowsAndDropsHitTheRowShown) {
  Build(20);
  // Drop connector 0 on the first row shown after scrolling by six: source 6.
  scroller->ScrollToRow(6);
  gs::WdgButton& icon = Connector(0).LinkIcon();
  Drag(icon.Left() + icon.Width() / 2, icon.Top() + icon.Height() / 2, 600, kTop + 10);
  ASSERT_EQ(Connector(0).Source(), 6);
  EXPECT_EQ(icon.Top(), IconTopBeside(kTop));
  EXPECT_EQ(panel.indicator->RowLineY(6), kTop + 14);

  scroller->ScrollToRow(3);  // row 6 is now the fourth shown
  EXPECT_EQ(icon.Top(), IconTopBeside(kTop + 3 * kPitch));
  EXPECT_EQ(panel.indicator->RowLineY(6), kTop + 3 * kPitch + 14);

  // Scrolled out above and below: icon and line wait at the window's edge.
  scroller->ScrollToRow(8);
  EXPECT_EQ(icon.Top(), IconTopBeside(kTop - kPitch / 2));
  EXPECT_EQ(panel.indicator->RowLineY(6), kTop);
  scroller->ScrollToRow(0);
  Drag(Connector(1).LinkIcon().Left() + 5, Connector(1).LinkIcon().Top() + 5, 600,
       kTop + kPitch * 11 + 10);
  ASSERT_EQ(Connector(1).Source(), 11);
  scroller->ScrollToRow(0);
  EXPECT_TRUE(Row(11).Visible());
  EXPECT_FALSE(Row(12).Visible());
  // A drop below the window finds no hidden row there.
  Drag(Connector(2).LinkIcon().Left() + 5, Connector(2).LinkIcon().Top() + 5, 600,
       kTop + kPitch * 13 + 5);
  EXPECT_FALSE(Connector(2).IsLinked());
}

}  // namespace
}  // namespace fan_widgets_test
