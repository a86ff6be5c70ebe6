// The read-out panel over a fake hardware monitor: the values each page shows, alarm colours,
// alert switches written back, fan names reloaded, and the accordion roll on virtual time.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <memory>
#include <vector>

#include "FakeSensors.h"
#include "PanelTestSetup.h"
#include "gui/animation/GsJobAgent.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/util/WidgetInput.h"
#include "platform/Clock.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/shared/LedDigit.h"
#include "scenes/shared/NumDigits.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/sensor/WdgSensorPage.h"

namespace {

using fake_monitor::Probe;
using sensor_panel_test::Click;
using sensor_panel_test::FakeSensors;
using sensor_panel_test::kFanKind;
using sensor_panel_test::kTempKind;
using sensor_panel_test::kVoltKind;

// True when both numbers show the same pictures in every position.
bool ShowSame(const NumDigits& a, const NumDigits& b) {
  // Compares the two numbers digit by digit, first the integer digits and then the fraction
  // digits. Vectors of different length, pictures of different size, or any differing byte make
  // them differ.
  auto same = [](const std::vector<LedDigit>& x, const std::vector<LedDigit>& y) {
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
      // Each digit is compared by the pixels of its picture rather than by a stored value, so two
      // digits match only when they draw alike.
      const TBitmap& p = x[i].Image()->Picture();
      const TBitmap& q = y[i].Image()->Picture();
      if (p.Width() != q.Width() || p.Height() != q.Height()) return false;
      // Each row is read as Width() * 4 bytes, which assumes 32-bit pixels, and is compared byte
      // for byte.
      for (int row = 0; row < p.Height(); ++row)
        for (int byte = 0; byte < p.Width() * 4; ++byte)
          if (p.ScanLine(row)[byte] != q.ScanLine(row)[byte]) return false;
    }
    return true;
  };
  return same(a.IntegerDigits(), b.IntegerDigits()) && same(a.FractionDigits(), b.FractionDigits());
}

// Whether the row's number shows `value` as a number of the same layout shows it.
::testing::AssertionResult RowShows(const WdgSensor& row, double value, int colour) {
  const auto& integers = row.Digits().IntegerDigits();
  const auto& fractions = row.Digits().FractionDigits();
  // By the layout rule the test states below, the integer vector holds a sign position plus digit
  // positions, and the fraction vector holds a point plus decimals. For example, a voltage row
  // with 3 integer and 4 fraction entries yields NumDigits(2, 3). A row with no fraction entries
  // yields 0 decimals instead of wrapping the unsigned subtraction.
  NumDigits expected(static_cast<unsigned>(integers.size() - 1),
                     static_cast<unsigned>(fractions.empty() ? 0 : fractions.size() - 1));
  expected.SetValue(value, colour);
  if (ShowSame(row.Digits(), expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the row does not show " << value << " in colour " << colour;
}

class InfoPanelTest : public ::testing::Test {
 protected:
  // The fourth Probe argument is the alert switch the panel starts with: CPU is on and MB is off,
  // as the first test checks. Temperatures are given in tenths (455 shows 45), volts in
  // thousandths (1225 shows 1.225), and fan speeds as they are.
  InfoPanelTest()
      : sensors({{kTempKind,
                  {Probe(30, 455, 0, 1, "CPU"), Probe(31, -5, 0, 0, "MB"),
                   Probe(32, -25, 0, 1, "PCH")}},
                 {kVoltKind, {Probe(20, 1225, 0, 1, "VCORE"), Probe(21, 12096, 0, 1, "+12V")}},
                 {kFanKind,
                  {Probe(0x06080001, 1500, 0, 1, "CPU Fan"),
                   Probe(0x06080002, 900, 0, 1, "Chassis Fan 1"),
                   Probe(0x06080003, 12345, 0, 1, "Assistant Fan 1")}}}) {
    // Records every input on/off switch the panel asks for, so the roll tests can check that input
    // is off while pages move and on again after.
    gs::RegisterWidgetInputSwitch([this](bool enabled) { inputSwitches.push_back(enabled); });
    root.SetBounds(0, 0, 900, 900);
    panel = new WdgInfoPanel(sensors.Handles());
    panel->SetParent(&root);
    panel->SetLeft(20);
    panel->SetTop(10);
  }
  // Unregisters the recorder so a later test never pushes into this fixture's destroyed vector.
  ~InfoPanelTest() override { gs::RegisterWidgetInputSwitch(nullptr); }

  WdgSensor& Row(int page, int row) const {
    return *panel->Page(page).Rows().at(static_cast<std::size_t>(row));
  }
  std::array<int, 3> Tops() const {
    return {panel->Page(0).Top(), panel->Page(1).Top(), panel->Page(2).Top()};
  }
  // A click on the header of `page`, through the panel's view.
  void ClickHeader(int page) {
    // The page's Top() minus kOpenTop turns panel coordinates into view coordinates. The extra 30
    // lands inside the page header, and the extra 150 lands inside the panel horizontally.
    Click(root, panel->Left() + 150,
          panel->Top() + panel->Page(page).Top() - WdgInfoPanel::kOpenTop + 30);
  }
  void RunAnimations() {
    // Advances virtual time in steps of 40 until the job agent stops. The cap of 200 steps ends a
    // roll that never finishes instead of hanging the test.
    for (int step = 0; step < 200 && panel->JobAgent().Running(); ++step)
      platform::Clock::Advance(40);
  }

  FakeSensors sensors;
  gs::GsWidget root;
  WdgInfoPanel* panel;
  std::vector<bool> inputSwitches;
};

TEST_F(InfoPanelTest, RowsShowEverySensorInItsUnit) {
  struct Case {
    int page, row;
    const char16_t* name;
    double shown;
  };
  // Temperatures drop their tenth toward zero: 455 shows 45, -5 shows 0 and -25 shows -2.
  for (const Case& c : {Case{0, 0, u"CPU", 45}, Case{0, 1, u"MB", 0}, Case{0, 2, u"PCH", -2},
                        Case{1, 0, u"CPU Fan", 1500}, Case{1, 2, u"Assistant Fan 1", 12345},
                        Case{2, 0, u"VCORE", 1.225}, Case{2, 1, u"+12V", 12.096}}) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.row);
    const WdgSensor& row = Row(c.page, c.row);
    EXPECT_EQ(row.NameLabel().Caption(), c.name);
    EXPECT_TRUE(RowShows(row, c.shown, kLedNormal));
    EXPECT_EQ(row.Index(), c.row);
    // Rows are laid out below the header one pitch apart, so row 2 sits at kHeaderHeight + 2 *
    // kRowPitch.
    EXPECT_EQ(row.Top(), WdgSensorPage::kHeaderHeight + WdgSensorPage::kRowPitch * c.row);
  }
  // Sign plus integer positions; point plus decimals.
  const std::array<std::pair<std::size_t, std::size_t>, 3> layouts{{{4, 0}, {5, 0}, {3, 4}}};
  // Temperature rows have 3 integer positions and no decimals, fan rows have 4 integer positions,
  // and voltage rows have 2 integer positions and 3 decimals, each with its sign or point entry
  // counted.
  for (int page = 0; page < 3; ++page) {
    EXPECT_EQ(Row(page, 0).Digits().IntegerDigits().size(), layouts[page].first) << "page " << page;
    EXPECT_EQ(Row(page, 0).Digits().FractionDigits().size(), layouts[page].second)
        << "page " << page;
  }
  EXPECT_EQ(panel->Page(0).Rows().size(), 3u);
  EXPECT_EQ(panel->Page(1).Rows().size(), 3u);
  EXPECT_EQ(panel->Page(2).Rows().size(), 2u);
  EXPECT_TRUE(Row(0, 0).AlertBox().IsChecked());
  EXPECT_FALSE(Row(0, 1).AlertBox().IsChecked()) << "the switch starts as the monitor keeps it";
}

TEST_F(InfoPanelTest, RefreshReadsAgainAndColoursAlarmsOnTheOpenPageOnly) {
  // 712 tenths with the warning flag set must show 71 in red after a refresh.
  sensors.Record(kTempKind, 0).value = 712;
  sensors.Record(kTempKind, 0).warning = 1;
  sensors.Record(kVoltKind, 0).value = 1300;
  // Only the open temperature page reads again, so the voltage change to 1300 stays unseen on the
  // closed page.
  panel->RefreshCurrent();

  EXPECT_TRUE(RowShows(Row(0, 0), 71, kLedRed));
  // The unit picture swaps with the colour: the red one shows and the normal one hides.
  EXPECT_TRUE(Row(0, 0).UnitImage(kLedRed).Visible());
  EXPECT_FALSE(Row(0, 0).UnitImage(kLedNormal).Visible());
  EXPECT_TRUE(RowShows(Row(0, 1), 0, kLedNormal));
  EXPECT_TRUE(RowShows(Row(2, 0), 1.225, kLedNormal)) << "a closed page keeps its readings";
}

// The fan control service's word on a fan (stalled, lost source) comes with the warning, so the
// fan's row turns red.
TEST_F(InfoPanelTest, AStalledFanOrALostSourceShowsRed) {
  // Opens the fan page through its header, so the refresh below reads fans.
  ClickHeader(1);
  RunAnimations();
  sensors.Record(kFanKind, 0).value = 0;
  sensors.Record(kFanKind, 0).warning = 1;
  sensors.Record(kFanKind, 0).reserved[0] = 2;
  sensors.Record(kFanKind, 1).warning = 1;
  sensors.Record(kFanKind, 1).reserved[0] = 3;
  // Row 0 reads 0 and row 1 keeps 900, both with the warning flag set; row 2 is untouched and
  // stays in the normal colour.
  panel->RefreshCurrent();
  EXPECT_TRUE(RowShows(Row(1, 0), 0, kLedRed));
  EXPECT_TRUE(RowShows(Row(1, 1), 900, kLedRed));
  EXPECT_TRUE(RowShows(Row(1, 2), 12345, kLedNormal));
}

TEST_F(InfoPanelTest, AlertSwitchIsHandedToTheMonitor) {
  // The fan page is closed; open it first so its rows take the pointer.
  panel->SelectPage(WdgInfoPanel::kFanPage);
  RunAnimations();
  struct Case {
    int page, kind, row;
    bool before;
  };
  // One switch goes from on to off (a fan row) and one goes from off to on (a temperature row), so
  // both write-back values are checked.
  for (const Case& c : {Case{1, kFanKind, 1, true}, Case{0, kTempKind, 1, false}}) {
    if (c.page != panel->CurrentPage().Index()) {
      panel->SelectPage(c.page);
      RunAnimations();
    }
    SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.row);
    gs::WdgCheckBox& box = Row(c.page, c.row).AlertBox();
    ASSERT_EQ(box.IsChecked(), c.before);
    // The box's point is the panel's offset plus the row's top plus the box's own offset within
    // the row.
    const TRect boxOnPanel =
        Bounds(panel->Left() + box.Left(), panel->Top() + Row(c.page, c.row).Top() + box.Top(),
               box.Width(), box.Height());
    Click(root, boxOnPanel.Left + box.Width() / 2, boxOnPanel.Top + box.Height() / 2);
    EXPECT_EQ(box.IsChecked(), !c.before);
    // Turning the switch off writes 0 to the monitor's record, and turning it on writes 1.
    EXPECT_EQ(sensors.Record(c.kind, c.row).alertEnabled, c.before ? 0 : 1) << "written back";
  }
}

TEST_F(InfoPanelTest, FanNameIsReloadedAfterARename) {
  // Renaming through the fan handle changes the monitor, but the row keeps its old caption until
  // RefreshFanName reloads it.
  sensors.fans.SetName(1, "Rear Fan");
  EXPECT_EQ(Row(1, 1).NameLabel().Caption(), u"Chassis Fan 1");
  panel->RefreshFanName(1);
  EXPECT_EQ(Row(1, 1).NameLabel().Caption(), u"Rear Fan");
  // Indices past the last row or below zero are ignored rather than throwing.
  panel->RefreshFanName(7);  // no such row: nothing happens
  panel->RefreshFanName(-1);
}

TEST(WdgSensor, AlarmColourOfAFanFollowsTheProfileItsControlRuns) {
  // Fan 1 has no control; fans 0, 2, 3 and 4 run on controls 0, 4, 1 and 9 (which has no entry).
  FanAssignments assignments;
  // The first list gives the profile of each control, and the second gives the control of each
  // fan, where -1 means none. Control 9 lies past the five-entry profile list.
  assignments.Assign({3, 0, 0, 0, 3}, {0, -1, 4, 1, 9});
  struct Case {
    WdgSensor::Kind kind;
    int index;
    bool warning;
    int colour;
  };
  // Among these cases only fan 2 shows yellow, through control 4 and profile 3. Fan 0 runs on
  // control 0, which also has profile 3, yet stays red. Warnings on temperature and voltage rows
  // are always red here.
  for (const Case& c : {Case{WdgSensor::kFan, 0, true, kLedRed},     // the CPU fan: never yellow
                        Case{WdgSensor::kFan, 2, true, kLedYellow},  // control 4 runs profile 3
                        Case{WdgSensor::kFan, 2, false, kLedNormal},
                        Case{WdgSensor::kFan, 1, true, kLedRed},  // no control
                        Case{WdgSensor::kFan, 3, true, kLedRed},  // control 1 runs profile 0
                        Case{WdgSensor::kFan, 4, true, kLedRed},  // control without a profile entry
                        Case{WdgSensor::kFan, 9, true, kLedRed},  // not in the list
                        Case{WdgSensor::kTemperature, 2, true, kLedRed},
                        Case{WdgSensor::kVoltage, 2, true, kLedRed}}) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << c.kind << " index " << c.index << " warning " << c.warning);
    WdgSensor row(c.kind, 4, 0);
    row.SetFanAssignments(&assignments);
    row.SetIndex(c.index);
    // The first argument is the warning flag and the second is the value, 1234, shown in whatever
    // colour the rules pick.
    row.SetValue(c.warning, 1234);
    EXPECT_EQ(row.ShownColour(), c.colour);
    // Exactly one unit picture is visible: the one of the shown colour.
    for (int colour = 0; colour < 3; ++colour)
      EXPECT_EQ(row.UnitImage(colour).Visible(), colour == c.colour);
    EXPECT_TRUE(RowShows(row, 1234, c.colour));
  }
  // Without a pairing every alarm is red.
  WdgSensor alone(WdgSensor::kFan, 4, 0);
  alone.SetIndex(2);
  alone.SetValue(true, 1234);
  EXPECT_EQ(alone.ShownColour(), kLedRed);
}

TEST_F(InfoPanelTest, HeaderOfTheOpenPageDoesNothing) {
  // Clicking the header of the page that is already open starts no job and switches no input. The
  // tops stay in the cyclic layout: 352 for the open page, then 705 and 767 for the closed slots.
  ClickHeader(WdgInfoPanel::kTemperaturePage);
  EXPECT_FALSE(panel->JobAgent().Running());
  EXPECT_TRUE(inputSwitches.empty());
  EXPECT_EQ(Tops(), (std::array<int, 3>{352, 705, 767}));
  EXPECT_TRUE(panel->Page(0).Selected());
}

TEST_F(InfoPanelTest, VoltageHeaderRollsTheOthersAwayAndBackInFromBelow) {
  ClickHeader(WdgInfoPanel::kVoltagePage);
  EXPECT_EQ(&panel->CurrentPage(), &panel->Page(2));
  EXPECT_TRUE(panel->Page(2).Selected());
  EXPECT_FALSE(panel->Page(0).Selected());
  // Input goes off as soon as the roll starts, before any time passes.
  ASSERT_EQ(inputSwitches, std::vector<bool>{false}) << "input is off while the pages move";

  // Watch the fan page: up behind the view to 290, then in again from below the panel.
  int fanHighest = 10000, fanLowest = 0, tempHighest = 10000;
  for (int step = 0; step < 200 && panel->JobAgent().Running(); ++step) {
    platform::Clock::Advance(40);
    fanHighest = std::min(fanHighest, panel->Page(1).Top());
    fanLowest = std::max(fanLowest, panel->Page(1).Top());
    tempHighest = std::min(tempHighest, panel->Page(0).Top());
  }
  EXPECT_EQ(fanHighest, 290);
  EXPECT_GT(fanLowest, WdgInfoPanel::kHeight) << "the fan page rises from below the panel";
  EXPECT_EQ(tempHighest, 0) << "the temperature page leaves upwards";
  // The voltage page is open at 352, and the pages after it in cyclic order fill the closed slots:
  // temperature (0) at 705 and fan (1) at 767.
  EXPECT_EQ(Tops(), (std::array<int, 3>{705, 767, 352}));
  // The last child is painted last, so the open page is drawn over the others.
  EXPECT_EQ(panel->Children().back(), &panel->Page(2)) << "the open page lies on top";
  EXPECT_EQ(inputSwitches, (std::vector<bool>{false, true}));
}

TEST_F(InfoPanelTest, EveryRollEndsWithThePagesInCyclicOrder) {
  // This sequence covers every change of page in both directions.
  for (int next : {2, 1, 0, 1, 2, 0}) {
    SCOPED_TRACE(testing::Message() << "to page " << next);
    panel->SelectPage(next);
    RunAnimations();
    std::array<int, 3> expected{};
    expected[static_cast<std::size_t>(next)] = 352;
    expected[static_cast<std::size_t>((next + 1) % 3)] = 705;
    expected[static_cast<std::size_t>((next + 2) % 3)] = 767;
    EXPECT_EQ(Tops(), expected);
    for (int page = 0; page < 3; ++page) {
      EXPECT_EQ(panel->Page(page).Selected(), page == next);
      EXPECT_EQ(panel->Page(page).Left(), 0);
    }
  }
  // Six rolls, each switching input off and then on, make 12 switches.
  EXPECT_EQ(inputSwitches.size(), 12u);
  // A roll cut short by another choice still ends with every page in its place.
  panel->SelectPage(1);
  // Two steps of 40 leave the roll to page 1 partway through when page 2 is chosen.
  platform::Clock::Advance(80);
  panel->SelectPage(2);
  RunAnimations();
  EXPECT_EQ(Tops(), (std::array<int, 3>{705, 767, 352}));
  EXPECT_TRUE(inputSwitches.back());
  // Out-of-range pages start no roll.
  panel->SelectPage(3);  // no such page
  panel->SelectPage(-1);
  EXPECT_FALSE(panel->JobAgent().Running());
}

}  // namespace
