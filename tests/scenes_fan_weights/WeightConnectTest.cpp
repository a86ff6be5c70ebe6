#include "scenes/fancontrol/WeightConnect.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FanWidgetsFixture.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/fancontrol/WdgWightSlider.h"

namespace fan_widgets_test {
namespace {

constexpr int kRows = 6;

// The weights part of the fan control scene: rows at (568, 77 + 24 i), boxes at
// (334, 138 + 56 j), the remainder label, the lines and three connectors.
class WeightConnectTest : public FanWidgetsFixture {
 protected:
  void SetUp() override {
    FanWidgetsFixture::SetUp();
    panel.root = root.get();
    for (int i = 0; i < kRows; ++i) {
      auto* row = new WdgTempItem(i);
      row->SetParent(root.get());
      row->SetLeft(568);
      row->SetTop(77 + 24 * i);
      row->SetName(u"Source " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
      panel.tempItems.push_back(row);
    }
    AddWeightBoxesAndIndicator(panel);
    panel.onEdited = [this] { ++edits; };
    panel.onHighlight = [this](int source) { highlighted.push_back(source); };
    for (int k = 0; k < 3; ++k) {
      connectors.push_back(std::make_unique<WeightConnect>(&panel, k));
      panel.connectors.push_back(connectors.back().get());
    }
  }

  WeightConnect& Connector(int k) { return *connectors[static_cast<std::size_t>(k)]; }
  WdgTempItem& Row(int i) { return *panel.tempItems[static_cast<std::size_t>(i)]; }
  // Drags connector k's icon (grabbed at its middle) so the pointer is released at (x, y).
  void DragIcon(int k, int x, int y) {
    gs::WdgButton& icon = Connector(k).LinkIcon();
    Drag(icon.Left() + icon.Width() / 2, icon.Top() + icon.Height() / 2, x, y);
  }
  // A point in row i, `fromBottom` pixels above its lower edge.
  static int RowY(int i, int fromBottom) { return 77 + 24 * i + 33 - fromBottom; }
  TColor RemainsColour() const { return panel.remainsValue->TextEffect().Font().Color(); }

  WeightPanel panel;
  std::vector<std::unique_ptr<WeightConnect>> connectors;
  int edits = 0;
  std::vector<int> highlighted;
};

TEST_F(WeightConnectTest, ConnectorsStartUnlinkedWithTheIconAtHome) {
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(Connector(k).IsLinked());
    EXPECT_EQ(Connector(k).LinkIcon().Left(), 504);
    EXPECT_EQ(Connector(k).LinkIcon().Top(), 153 + 57 * k);
    EXPECT_FALSE(Connector(k).SelectDot().Visible());
    EXPECT_FALSE(Connector(k).Box().Enabled());
    EXPECT_EQ(Connector(k).Weight(), 0);
  }
  EXPECT_EQ(edits, 0);
}

TEST_F(WeightConnectTest, DroppingOnARowLinksIt) {
  DragIcon(0, 600, RowY(2, 20));
  WeightConnect& connector = Connector(0);
  ASSERT_EQ(connector.Source(), 2);
  EXPECT_TRUE(Row(2).IsLinked());
  EXPECT_TRUE(connector.Box().Enabled());
  EXPECT_TRUE(connector.Box().IsChecked());
  EXPECT_EQ(connector.Box().NameLabel().Caption(), u"Source C");
  EXPECT_EQ(connector.Weight(), 0);
  EXPECT_TRUE(connector.SelectDot().Visible());
  EXPECT_TRUE(connector.SelectDot().Enabled());
  EXPECT_EQ(panel.indicator->Line(0), 2);
  EXPECT_EQ(panel.indicator->Selected(), 0);
  EXPECT_FALSE(panel.indicator->DragLine());
  EXPECT_EQ(highlighted.back(), 2);
  EXPECT_GT(edits, 0);
  // The small icon sits just left of the row's mark, centred on the row, 3 pixels up.
  const gs::WdgButton& icon = connector.LinkIcon();
  EXPECT_EQ(icon.Left(), 568 - icon.Width() + 22);
  EXPECT_EQ(icon.Top(), Row(2).Top() + (33 - icon.Height()) / 2 - 3);
  EXPECT_FALSE(connector.Dragging());
}

TEST_F(WeightConnectTest, LowestTenPixelsOfARowDoNotTakeTheDrop) {
  struct Case {
    int fromBottom;
    int expectedSource;
  };
  // Row 1 spans y 101..133 and takes drops down to 123; row 2 starts at 125, so y 124 is nobody's.
  const Case cases[] = {{33, 1}, {11, 1}, {10, -1}, {9, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fromBottom);
    DragIcon(0, 600, RowY(1, c.fromBottom));
    EXPECT_EQ(Connector(0).Source(), c.expectedSource);
    Connector(0).Unlink();
  }
  // The last row has no neighbour below: its lowest 10 pixels miss.
  DragIcon(0, 600, RowY(kRows - 1, 10));
  EXPECT_FALSE(Connector(0).IsLinked());
  EXPECT_EQ(Connector(0).LinkIcon().Left(), 504);
  DragIcon(0, 600, RowY(kRows - 1, 11));
  EXPECT_EQ(Connector(0).Source(), kRows - 1);
}

TEST_F(WeightConnectTest, DroppingOnARowAnotherConnectorUsesUnlinks) {
  Connector(0).Link(3, 40);
  Connector(1).Link(1, 30);
  DragIcon(1, 600, RowY(3, 20));
  EXPECT_FALSE(Connector(1).IsLinked());
  EXPECT_EQ(Connector(1).Weight(), 0);
  EXPECT_FALSE(Connector(1).Box().Enabled());
  EXPECT_FALSE(Row(1).IsLinked());
  EXPECT_EQ(panel.indicator->Line(1), -1);
  EXPECT_EQ(Connector(1).LinkIcon().Top(), 153 + 57);
  // The other link is untouched.
  EXPECT_EQ(Connector(0).Source(), 3);
  EXPECT_TRUE(Row(3).IsLinked());
  EXPECT_EQ(Connector(0).Weight(), 40);
}

TEST_F(WeightConnectTest, MovingALinkToAnotherRowKeepsItsWeight) {
  Connector(2).Link(1, 30);
  DragIcon(2, 600, RowY(4, 20));
  EXPECT_EQ(Connector(2).Source(), 4);
  EXPECT_EQ(Connector(2).Weight(), 30);
  EXPECT_FALSE(Row(1).IsLinked());
  EXPECT_TRUE(Row(4).IsLinked());
  EXPECT_EQ(panel.indicator->Line(2), 4);
  EXPECT_EQ(Connector(2).Box().NameLabel().Caption(), u"Source E");

  // Put back on its own row, the link and weight stay.
  DragIcon(2, 600, RowY(4, 15));
  EXPECT_EQ(Connector(2).Source(), 4);
  EXPECT_EQ(Connector(2).Weight(), 30);
  EXPECT_TRUE(Row(4).IsLinked());

  // Dropped anywhere else, it is unlinked.
  DragIcon(2, 300, 40);
  EXPECT_FALSE(Connector(2).IsLinked());
  EXPECT_FALSE(Row(4).IsLinked());
}

TEST_F(WeightConnectTest, RaisingAWeightPastHundredCutsItBackAndShowsNoRemainder) {
  Connector(0).Link(0, 50);
  Connector(1).Link(1, 40);
  Connector(2).Link(2, 0);
  EXPECT_EQ(panel.remainsValue->Caption(), u"10%");
  EXPECT_EQ(RemainsColour(), WdgTrackSlider::kValueColour);

  Connector(2).Box().Slider().SetPosition(30);
  EXPECT_EQ(Connector(2).Weight(), 10);
  EXPECT_EQ(Connector(0).Weight(), 50);
  EXPECT_EQ(Connector(1).Weight(), 40);
  EXPECT_EQ(Connector(2).Box().Slider().ValueLabel().Caption(), u"10%");
  EXPECT_EQ(panel.remainsValue->Caption(), u"0%");
  EXPECT_EQ(RemainsColour(), WdgTrackSlider::kFullColour);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(Connector(k).Box().Slider().Full());
    EXPECT_EQ(Connector(k).Box().Slider().ValueLabel().TextEffect().Font().Color(),
              WdgTrackSlider::kFullColour);
  }
  EXPECT_EQ(panel.indicator->Selected(), 2);

  // Lowering one gives the remainder back in blue.
  Connector(0).Box().Slider().SetPosition(35);
  EXPECT_EQ(panel.remainsValue->Caption(), u"15%");
  EXPECT_EQ(RemainsColour(), WdgTrackSlider::kValueColour);
  EXPECT_FALSE(Connector(1).Box().Slider().Full());
}

TEST_F(WeightConnectTest, DraggingAWeightThumbPastHundredStopsAtTheRemainder) {
  Connector(0).Link(0, 70);
  Connector(1).Link(1, 0);
  WdgWightSlider& slider = Connector(1).Box().Slider();
  const int thumbX = slider.Left() + 334 + 5;
  const int thumbY = slider.Top() + 138 + 56 + 5;
  Drag(thumbX, thumbY, thumbX + 80, thumbY);
  EXPECT_EQ(Connector(1).Weight(), 30);
  EXPECT_EQ(slider.ThumbPos(), slider.PosToPixel(30));
  EXPECT_EQ(panel.remainsValue->Caption(), u"0%");
}

TEST_F(WeightConnectTest, SelectingOneConnectorDimsTheOthers) {
  Connector(0).Link(0, 20);
  Connector(1).Link(3, 20);
  EXPECT_TRUE(Connector(1).SelectDot().Enabled());
  EXPECT_FALSE(Connector(0).SelectDot().Enabled());

  // A click on a box's slider track selects its connector.
  WdgWightSlider& slider = Connector(0).Box().Slider();
  Click(334 + slider.Left() + 90, 138 + slider.Top() + 7);
  EXPECT_EQ(panel.indicator->Selected(), 0);
  EXPECT_TRUE(Connector(0).SelectDot().Enabled());
  EXPECT_FALSE(Connector(1).SelectDot().Enabled());
  EXPECT_TRUE(Connector(0).Box().IsChecked());
  EXPECT_FALSE(Connector(1).Box().IsChecked());
  EXPECT_EQ(highlighted.back(), 0);

  EXPECT_FALSE(Connector(2).Select(true));  // unlinked: nothing to select
  EXPECT_EQ(panel.indicator->Selected(), 0);
}

TEST_F(WeightConnectTest, FixedProfileLinkIsLockedAndUnlinkedLooksReturnHome) {
  // As the scene shows a fixed profile: source 0 at 100 on connector 0, no editing.
  for (auto& connector : connectors) {
    connector->Unlink();
    connector->SetEnabled(false);
  }
  Connector(0).Link(0, 100);
  Connector(0).SetEnabled(false);
  EXPECT_FALSE(Connector(0).Box().Enabled());
  EXPECT_FALSE(Connector(0).LinkIcon().Enabled());
  EXPECT_EQ(Connector(0).Weight(), 100);
  EXPECT_EQ(panel.remainsValue->Caption(), u"0%");
  DragIcon(0, 300, 40);  // a locked icon does not move
  EXPECT_EQ(Connector(0).Source(), 0);

  // Back to the user profile: editing on, and unlinking puts the large icon home again.
  Connector(0).SetEnabled(true);
  EXPECT_TRUE(Connector(0).Box().Enabled());
  const int smallWidth = Connector(0).LinkIcon().Width();
  Connector(0).Unlink();
  EXPECT_EQ(Connector(0).LinkIcon().Left(), 504);
  EXPECT_GT(Connector(0).LinkIcon().Width(), smallWidth);
  EXPECT_EQ(panel.indicator->Line(0), -1);
  EXPECT_FALSE(Row(0).IsLinked());

  Connector(1).Hide();
  EXPECT_FALSE(Connector(1).LinkIcon().Visible());
  Connector(1).Show();
  EXPECT_TRUE(Connector(1).LinkIcon().Visible());
  EXPECT_FALSE(Connector(1).SelectDot().Visible());
}

}  // namespace
}  // namespace fan_widgets_test
