// Read-out pages with more rows than fit: the rows scroll under the header (wheel and scroll
// bar), stay inside their page, and every row reached by scrolling works as it does unscrolled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSensors.h"
#include "PanelTestSetup.h"
#include "gui/animation/GsJobAgent.h"
#include "gui/scroll/MouseWheel.h"
#include "gui/scroll/WdgScrollArea.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "platform/Clock.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/sensor/WdgSensorPage.h"
#include "scenes/sensor/WdgTempSensorPage.h"

namespace {

using fake_monitor::Probe;
using sensor_panel_test::Click;
using sensor_panel_test::FakeSensors;
using sensor_panel_test::kFanKind;
using sensor_panel_test::kTempKind;
using sensor_panel_test::kVoltKind;

std::vector<dali::ProbeDataA> Probes(int count, int firstId, int value, const std::string& stem) {
  std::vector<dali::ProbeDataA> probes;
  for (int i = 0; i < count; ++i)
    probes.push_back(Probe(firstId + i, value + i, 0, 0, stem + " " + std::to_string(i)));
  return probes;
}

// A workstation's panel: 44 temperatures, 9 fans, 17 voltages.
class ReadoutScrollTest : public ::testing::Test {
 protected:
  static constexpr int kTemperatures = 44;

  ReadoutScrollTest()
      : sensors({{kTempKind, Probes(kTemperatures, 30, 400, "Core")},
                 {kFanKind, Probes(9, 0x06080001, 900, "Fan")},
                 {kVoltKind, Probes(17, 20, 1000, "in")}}) {
    root.SetBounds(0, 0, 400, 900);
    panel = new WdgInfoPanel(sensors.Handles());
    panel->SetParent(&root);
  }

  WdgSensorPage& Page(int index) const { return panel->Page(index); }
  gs::WdgScrollArea& Area(int page) const { return Page(page).RowArea(); }
  WdgSensor& Row(int page, int row) const {
    return *Page(page).Rows().at(static_cast<std::size_t>(row));
  }
  // The row's top in the root (the open page's top is the top of the panel's view).
  int RowTopOnScreen(int page, int row) const {
    const gs::WdgScrollArea& area = Area(page);
    return Page(page).Top() - WdgInfoPanel::kOpenTop + area.Top() + Row(page, row).Top() -
           area.Content().ScrollOffset().Y;
  }
  // A point in the middle of the open page's row area, in the root.
  int RowsMiddleY() const { return WdgSensorPage::kHeaderHeight + 100; }
  void Wheel(int notches, int y) { gs::DispatchMouseWheel(root, notches, 100, y); }
  void OpenPage(int index) {
    panel->SelectPage(index);
    for (int step = 0; step < 200 && panel->JobAgent().Running(); ++step)
      platform::Clock::Advance(40);
  }

  FakeSensors sensors;
  gs::GsWidget root;
  WdgInfoPanel* panel;
};

TEST_F(ReadoutScrollTest, OnlyPagesThatOverflowGetABar) {
  struct Case {
    int page;
    int rows;
    bool overflows;
    int lastFirstRow;
  };
  // 290 px under the header hold 12 rows of 23 px; 44 rows end at 1012, so the last first row
  // is the one that brings row 43's bottom into view: ceil((1012 - 290) / 23) = 32.
  for (const Case& c :
       {Case{WdgInfoPanel::kTemperaturePage, 44, true, 32},
        Case{WdgInfoPanel::kFanPage, 9, false, 0}, Case{WdgInfoPanel::kVoltagePage, 17, true, 5}}) {
    SCOPED_TRACE(testing::Message() << "page " << c.page);
    EXPECT_EQ(static_cast<int>(Page(c.page).Rows().size()), c.rows);
    EXPECT_EQ(Area(c.page).Overflows(), c.overflows);
    EXPECT_EQ(Area(c.page).ScrollBar().Visible(), c.overflows);
    EXPECT_EQ(Area(c.page).LastFirstRow(), c.lastFirstRow);
    EXPECT_EQ(Area(c.page).Top() + Area(c.page).Height(), WdgSensorPage::kHeight)
        << "the rows end where the page ends";
  }
}

TEST_F(ReadoutScrollTest, WheelMovesThreeRowsANotchWithinTheColumn) {
  struct Step {
    int notches;
    int y;  // where the wheel turns, in the root
    int firstRow;
  };
  const int header = 30;
  for (const Step& s : {Step{-1, RowsMiddleY(), 3}, Step{-2, RowsMiddleY(), 9}, Step{1, header, 6},
                        Step{-50, RowsMiddleY(), 32}, Step{-1, header, 32},
                        Step{100, RowsMiddleY(), 0}, Step{1, RowsMiddleY(), 0}}) {
    Wheel(s.notches, s.y);
    EXPECT_EQ(Area(0).FirstRow(), s.firstRow) << s.notches << " notches at y " << s.y;
    EXPECT_EQ(Area(0).Content().ScrollOffset().Y, s.firstRow * WdgSensorPage::kRowPitch);
  }
  // The fan page fits: the wheel over it moves nothing and is not taken.
  OpenPage(WdgInfoPanel::kFanPage);
  EXPECT_FALSE(gs::DispatchMouseWheel(root, -1, 100, RowsMiddleY()));
  EXPECT_EQ(Area(WdgInfoPanel::kFanPage).Content().ScrollOffset().Y, 0);
}

TEST_F(ReadoutScrollTest, ThumbDraggedToTheBottomShowsTheLastRowAndATrackPressPages) {
  gs::WdgVerticalScrollBar& bar = Area(0).ScrollBar();
  gs::WdgButton& thumb = bar.Thumb();
  const int barLeft = Area(0).Left() + bar.Left() + thumb.Left() + thumb.Width() / 2;
  const int barTop = WdgSensorPage::kHeaderHeight + bar.Top();
  const int grabY = barTop + thumb.Height() / 2;
  root.MouseMove({}, barLeft, grabY);
  root.MouseDown(mbLeft, TShiftState{ssLeft}, barLeft, grabY);
  root.MouseMove(TShiftState{ssLeft}, barLeft, grabY + 1000);
  root.MouseUp(mbLeft, {}, barLeft, grabY + 1000);
  EXPECT_EQ(Area(0).FirstRow(), 32);
  EXPECT_EQ(thumb.Top() + thumb.Height(), bar.Height()) << "the thumb rests at the track's end";
  // The last row's bottom is in view, above the page's end.
  const int lastBottom = RowTopOnScreen(0, kTemperatures - 1) + Row(0, kTemperatures - 1).Height();
  EXPECT_LE(lastBottom, WdgSensorPage::kHeight);
  EXPECT_GT(lastBottom, WdgSensorPage::kHeight - WdgSensorPage::kRowPitch);

  // A press on the track above the thumb goes back one page of rows (11: one row stays).
  Click(root, barLeft, barTop + 2);
  EXPECT_EQ(Area(0).FirstRow(), 32 - 11);
}

TEST_F(ReadoutScrollTest, AScrolledRowsSwitchAndHoverAreThatRowsOwn) {
  std::vector<int> entered;
  static_cast<WdgTempSensorPage&>(Page(0)).OnRowEnter = [&](int index) {
    entered.push_back(index);
  };
  Wheel(-10, RowsMiddleY());  // rows 30 .. 41 (and part of 42) in view
  ASSERT_EQ(Area(0).FirstRow(), 30);
  const int row = 33;
  const gs::WdgCheckBox& box = Row(0, row).AlertBox();
  const int y = RowTopOnScreen(0, row) + box.Top() + box.Height() / 2;
  ASSERT_EQ(RowTopOnScreen(0, row), WdgSensorPage::kHeaderHeight + 3 * WdgSensorPage::kRowPitch);
  Click(root, box.Left() + box.Width() / 2, y);
  EXPECT_TRUE(box.IsChecked());
  EXPECT_EQ(sensors.Record(kTempKind, row).alertEnabled, 1) << "the scrolled row's own sensor";
  EXPECT_EQ(sensors.Record(kTempKind, 3).alertEnabled, 0) << "not the row that was there before";
  ASSERT_FALSE(entered.empty());
  EXPECT_EQ(entered.back(), row);
}

TEST_F(ReadoutScrollTest, ScrollPositionSurvivesARefreshAndAPageSwitchBackAndForth) {
  Wheel(-4, RowsMiddleY());
  ASSERT_EQ(Area(0).FirstRow(), 12);
  sensors.Record(kTempKind, 20).value = 777;
  panel->RefreshCurrent();
  EXPECT_EQ(Area(0).FirstRow(), 12);
  OpenPage(WdgInfoPanel::kVoltagePage);
  Wheel(-1, RowsMiddleY());
  EXPECT_EQ(Area(WdgInfoPanel::kVoltagePage).FirstRow(), 3) << "the wheel reaches the open page";
  EXPECT_EQ(Area(0).FirstRow(), 12) << "and not the closed one";
  // Over the closed temperature page's header (the first closed slot) nothing scrolls.
  Wheel(-1, WdgInfoPanel::kFirstClosedTop - WdgInfoPanel::kOpenTop + 30);
  EXPECT_EQ(Area(0).FirstRow(), 12);
  EXPECT_EQ(Area(WdgInfoPanel::kVoltagePage).FirstRow(), 3);
  OpenPage(WdgInfoPanel::kTemperaturePage);
  EXPECT_EQ(Area(0).FirstRow(), 12);
  EXPECT_EQ(Area(0).Content().ScrollOffset().Y, 12 * WdgSensorPage::kRowPitch);
  EXPECT_EQ(Area(WdgInfoPanel::kVoltagePage).FirstRow(), 3);
}

// Paints the root and returns the pixels of the rows [top, bottom) of the panel's view.
std::vector<std::uint8_t> PaintedRows(gs::GsWidget& root, int top, int bottom) {
  TBitmap frame(root.Width(), root.Height(), pf32bit);
  root.PaintTree(frame);
  std::vector<std::uint8_t> pixels;
  for (int y = top; y < bottom; ++y)
    pixels.insert(pixels.end(), frame.ScanLine(y), frame.ScanLine(y) + 4 * root.Width());
  return pixels;
}

TEST_F(ReadoutScrollTest, RowsNeverReachTheClosedPagesHeaders) {
  // The same panel with one temperature: its closed headers show what nothing covers.
  FakeSensors few({{kTempKind, Probes(1, 30, 400, "Core")},
                   {kFanKind, Probes(9, 0x06080001, 900, "Fan")},
                   {kVoltKind, Probes(17, 20, 1000, "in")}});
  gs::GsWidget fewRoot;
  fewRoot.SetBounds(0, 0, 400, 900);
  auto* fewPanel = new WdgInfoPanel(few.Handles());
  fewPanel->SetParent(&fewRoot);

  const int headersTop = WdgInfoPanel::kFirstClosedTop - WdgInfoPanel::kOpenTop;
  const int headersBottom = WdgInfoPanel::kHeight - WdgInfoPanel::kOpenTop;
  const auto expected = PaintedRows(fewRoot, headersTop, headersBottom);
  EXPECT_EQ(PaintedRows(root, headersTop, headersBottom), expected);
  Wheel(-5, RowsMiddleY());
  EXPECT_EQ(PaintedRows(root, headersTop, headersBottom), expected) << "scrolled";
  // The first rows in view are drawn where the header ends: the page shows something else there
  // once scrolled.
  const int firstRow = WdgSensorPage::kHeaderHeight;
  EXPECT_NE(PaintedRows(root, firstRow, firstRow + WdgSensorPage::kRowPitch),
            PaintedRows(fewRoot, firstRow, firstRow + WdgSensorPage::kRowPitch));
}

}  // namespace
