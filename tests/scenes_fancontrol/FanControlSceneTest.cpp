// The fan control scene in the real program on the demo board "VANTARA VKB" (three fan groups,
// fan stop item present): lists, profiles, the running point, Apply, "Fan-Off", Undo, Recommend,
// Rename, a failing service, and a restart that finds what was applied.
#include <filesystem>
#include <fstream>

#include "FanSceneFixture.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/vcl/GsButton.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "hw/FanSensor.h"
#include "hw/TempSensor.h"
#include "platform/TEdit.h"
#include "platform/EventLoop.h"
#include "core/support/TextConversion.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WeightConnect.h"
#include "scenes/shared/PositionForm.h"
#include "scenes/shared/RenameForm.h"

namespace {

using core::Variant;

// Indexes into Scene().GroupButtons(). Group 0 is the one that lists "CPU Fan", group 1 lists the
// four chassis fans and group 2 lists the two assistant fans.
constexpr int kChassisGroup = 1, kAssistantGroup = 2;

class FanControlSceneTest : public FanSceneFixture {
 protected:
  // Runs once before any test in the suite, so every test here works against the three-group board
  // that has the fan stop item.
  static void SetUpTestSuite() { PrepareBoard("VANTARA VKB"); }

  // Copies the combo box entries in their order, so a whole list can be checked with one EXPECT_EQ
  // against a vector literal.
  std::vector<UnicodeString> Entries(gs::WdgComboBox& list) {
    std::vector<UnicodeString> entries;
    for (int i = 0; i < list.Items().Count(); ++i) entries.push_back(list.Items().Get(i));
    return entries;
  }
  // Sets the index directly rather than clicking the list, then settles the clock before
  // returning, so the assertions that follow see the scene after its reaction to the new profile.
  void SelectProfile(int profile) {
    Scene().ProfileList().SetItemIndex(profile);
    platform::Clock::Settle();
  }
  // Adds the Left/Top of every ancestor, up to the one whose Parent() is null, to get the widget's
  // offset in the coordinates given to the form. It then presses at the centre. Example: a 40x20
  // widget at (10,5) inside a panel at (100,200) gives an origin of (110,205) and a click at
  // (130,215).
  void Click(gs::GsWidget& widget) {
    TPoint origin{widget.Left(), widget.Top()};
    for (gs::GsWidget* parent = widget.Parent(); parent != nullptr; parent = parent->Parent()) {
      origin.X += parent->Left();
      origin.Y += parent->Top();
    }
    auto& desktop = platform::HeadlessDesktop::Instance();
    const int x = origin.X + widget.Width() / 2, y = origin.Y + widget.Height() / 2;
    // The clock is settled after the press and again after the release, so the press is handled
    // before the release arrives.
    desktop.MouseMove(*form, x, y);
    desktop.MouseDown(*form, x, y, mbLeft);
    platform::Clock::Settle();
    desktop.MouseUp(*form, x, y, mbLeft);
    platform::Clock::Settle();
  }
};

// On this board group 0 has one fan, so its list is disabled. Chassis and assistant groups list
// several fans, and only the assistant group's profile list gains a sixth entry, "Fan-Off".
TEST_F(FanControlSceneTest, GroupsListTheirFansAndOnlyAssistantFansOfferFanOff) {
  Start();
  FanControlScene& scene = Scene();
  ASSERT_EQ(scene.GroupButtons().size(), 3u);
  EXPECT_EQ(Entries(scene.FanList()), std::vector<UnicodeString>{u"CPU Fan"});
  EXPECT_FALSE(scene.FanList().Enabled()) << "one fan: nothing to choose";
  EXPECT_EQ(scene.ProfileList().Items().Count(), 5);

  Click(*scene.GroupButtons()[kChassisGroup]);
  EXPECT_EQ(scene.FanGroup(), kChassisGroup);
  EXPECT_EQ(Entries(scene.FanList()),
            (std::vector<UnicodeString>{u"Chassis Fan 1", u"Chassis Fan 2", u"Chassis Fan 3",
                                        u"Chassis Fan 4"}));
  EXPECT_TRUE(scene.FanList().Enabled());
  // ControlIndex is a service control number, not a list position. Chassis position 0 is control 1
  // and position 2 is control 3, and assistant position 0 is control 5.
  EXPECT_EQ(scene.ControlIndex(), 1);
  EXPECT_EQ(scene.ProfileList().Items().Count(), 5);
  EXPECT_TRUE(scene.RenameButton().Visible());
  scene.FanList().SetItemIndex(2);  // "Chassis Fan 3" has no fan sensor to rename
  EXPECT_EQ(scene.ControlIndex(), 3);
  // Control 3 maps to fan -1 in ControlFan (see the next-but-one test), so there is no sensor name
  // to edit and the button hides.
  EXPECT_FALSE(scene.RenameButton().Visible());

  Click(*scene.GroupButtons()[kAssistantGroup]);
  EXPECT_EQ(Entries(scene.FanList()),
            (std::vector<UnicodeString>{u"Assistant Fan 1", u"Assistant Fan 2"}));
  EXPECT_EQ(scene.ControlIndex(), 5);
  // ASSERT rather than EXPECT, so Get(kFanOffProfile) below is never called on a list that is too
  // short.
  ASSERT_EQ(scene.ProfileList().Items().Count(), 6);
  EXPECT_EQ(scene.ProfileList().Items().Get(kFanOffProfile), u"Fan-Off");
}

// Starting with chassis position 1 selects control 2. Showing the scene again with position 9,
// past the four entries, leaves control 2 selected and its profile list filled.
TEST_F(FanControlSceneTest, PresetFanIsSelectedAndOneBeyondTheListKeepsTheSelection) {
  Start(kChassisGroup, 1);
  EXPECT_EQ(Scene().ControlIndex(), 2);
  ShowScene(kChassisGroup, 9);
  EXPECT_EQ(Scene().ControlIndex(), 2);
  EXPECT_GE(Scene().ProfileList().ItemIndex(), 0) << "the fan's profiles are loaded";
}

// Seven controls each have an applied-profile slot. FanControlIndex maps each of the five fan
// sensors to its control: 0,1,2 to 0,1,2, 3 to 5 and 4 to 6. ControlFan is the reverse map, with
// -1 for controls 3 and 4, which have no sensor.
TEST_F(FanControlSceneTest, ProgramWideListsPairControlsAndFans) {
  Start();
  const FanAssignments& assignments = form->GetDirector().Assignments();
  EXPECT_EQ(assignments.AppliedProfiles().size(), 7u);
  dali::FanSensor& fans = dali::FanSensor::Instance();
  ASSERT_EQ(assignments.FanControlIndex().size(), static_cast<std::size_t>(fans.Count()));
  EXPECT_EQ(assignments.FanControlIndex(), (std::vector<int>{0, 1, 2, 5, 6}));
  EXPECT_EQ(Scene().ControlFan(), (std::vector<int>{0, 1, 2, -1, -1, 3, 4}));
}

// With weights 50/50 on sensors 2 and 5, the point's temperature is the weighted sum of both
// readings, each scaled by (v+5)*0.1, and then truncated. Example: readings 452 and 610 give
// 50*45.7*0.01 + 50*61.5*0.01 = 22.85 + 30.75 = 53.6, so t = 53.
TEST_F(FanControlSceneTest, RunningPointFollowsTheWeightsOfTheUserProfile) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  scene.Connector(0).Link(2, 50);
  scene.Connector(1).Link(5, 50);
  scene.Apply();
  scene.Refresh();

  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  const double expected = 50 * ((temperatures.Value(2) + 5) * 0.1) * 0.01 +
                          50 * ((temperatures.Value(5) + 5) * 0.1) * 0.01;
  const int t = static_cast<int>(expected);
  // The duty is asked from the service's own CalculatedDuty at t, so the test checks where the
  // marker sits, not the curve arithmetic. The marker's centre must land within one pixel of
  // ValueToPixel(t, duty).
  const int duty = ServiceControl(1).Get("CalculatedDuty", {Variant(t)}).ToInt();
  const TPoint pixel = curve::ValueToPixel(t, duty);
  const gs::WdgButton& marker = scene.Chart().CurrentMarker();
  EXPECT_TRUE(marker.Visible());
  EXPECT_NEAR(marker.Left() + marker.Width() / 2.0, pixel.X, 1.0);
  EXPECT_NEAR(marker.Top() + marker.Height() / 2.0, pixel.Y, 1.0);

  // A fixed profile follows the same stored weights (the fan control daemon follows them in
  // every profile), shown linked but not to be changed.
  SelectProfile(1);
  // Profile 1 is fixed, but the same t is expected. The stored weights from the Apply above still
  // drive it. The connector keeps showing the link and is disabled.
  scene.Refresh();
  const TPoint fixedPixel =
      curve::ValueToPixel(t, ServiceControl(1).Get("CalculatedDuty", {Variant(t)}).ToInt());
  EXPECT_NEAR(marker.Left() + marker.Width() / 2.0, fixedPixel.X, 1.0);
  EXPECT_TRUE(scene.Connector(0).IsLinked());
  EXPECT_FALSE(scene.Connector(0).Enabled());
}

// With no weights applied, a fixed profile follows sensor 0 alone, rounded with integer division.
// Example: a reading of 447 gives (447+5)/10 = 45.
TEST_F(FanControlSceneTest, AFixedProfileWithoutStoredWeightsFollowsTheFirstSource) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(1);
  scene.Refresh();
  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  const int t0 = (temperatures.Value(0) + 5) / 10;
  const TPoint fixedPixel =
      curve::ValueToPixel(t0, ServiceControl(1).Get("CalculatedDuty", {Variant(t0)}).ToInt());
  const gs::WdgButton& marker = scene.Chart().CurrentMarker();
  EXPECT_NEAR(marker.Left() + marker.Width() / 2.0, fixedPixel.X, 1.0);
}

// 60+39 = 99 is refused. The error label shows, Apply stays enabled and the service's startup
// profile is untouched. 60+40 = 100 is stored at sensor indexes 1 and 3 without any message box,
// and Apply and Undo turn off because nothing is pending.
TEST_F(FanControlSceneTest, ApplyRefusesUserWeightsBelowOneHundredAndAcceptsOneHundred) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  scene.Connector(0).Link(1, 60);
  scene.Connector(1).Link(3, 39);
  ASSERT_TRUE(scene.ApplyButton().Enabled());
  // Read before the refused Apply, to prove afterwards that the refusal wrote nothing to the
  // service.
  const int activeBefore = ServiceControl(1).Get("StartupProfileIndex").ToInt();

  Click(scene.ApplyButton());
  EXPECT_TRUE(scene.WeightsErrorLabel().Visible());
  EXPECT_TRUE(scene.ApplyButton().Enabled());
  EXPECT_EQ(ServiceControl(1).Get("StartupProfileIndex").ToInt(), activeBefore);

  scene.Connector(1).Link(3, 40);
  Click(scene.ApplyButton());
  EXPECT_FALSE(scene.WeightsErrorLabel().Visible());
  EXPECT_FALSE(scene.ApplyButton().Enabled());
  EXPECT_FALSE(scene.UndoButton().Enabled());
  EXPECT_EQ(ServiceControl(1).Get("StartupProfileIndex").ToInt(), kUserProfile);
  EXPECT_EQ(form->GetDirector().Assignments().ProfileOfControl(1), kUserProfile);
  const auto stored = ServiceControl(1).GetObject("ThermalWeights");
  EXPECT_EQ(stored.Get("Item", {Variant(1)}).ToInt(), 60);
  EXPECT_EQ(stored.Get("Item", {Variant(3)}).ToInt(), 40);
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

// Fan-Off on control 6 (assistant position 1) is stored as the user profile with EcFanStop set.
// After a restart the list shows Fan-Off again, but only while the service's startup profile is
// still the user profile.
TEST_F(FanControlSceneTest, FanOffIsAppliedAsTheUserProfileAndSelectedAgainNextTime) {
  Start(kAssistantGroup, 1);
  FanControlScene& scene = Scene();
  SelectProfile(kFanOffProfile);
  EXPECT_EQ(scene.Chart().Mode(), kChartPreset);
  EXPECT_TRUE(scene.Chart().StopSegment());
  scene.Apply();
  EXPECT_EQ(form->GetDirector().Assignments().ProfileOfControl(6), kUserProfile);
  EXPECT_TRUE(ServiceControl(6).Get("EcFanStop").ToBool());

  Restart(kAssistantGroup, 1);
  EXPECT_EQ(Scene().ProfileList().ItemIndex(), kFanOffProfile);

  // Only while the service still runs the user profile: another client switched it to 2.
  ServiceControl(6).Call("ApplyIndex", {Variant(2)});
  Restart(kAssistantGroup, 1);
  EXPECT_EQ(Scene().ProfileList().ItemIndex(), 2);
}

// Recommend replaces the points and links connector 0 to source 1 and connector 1 to source 10.
// Undo brings back the points read before, leaves connector 1 unlinked and disables Apply again.
TEST_F(FanControlSceneTest, UndoReadsTheFanBackFromTheService) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  const auto before = scene.Chart().Points();
  scene.Recommend();
  EXPECT_NE(scene.Chart().Points(), before);
  EXPECT_EQ(scene.Connector(0).Source(), 1);
  EXPECT_EQ(scene.Connector(1).Source(), 10);
  EXPECT_TRUE(scene.ApplyButton().Enabled());

  Click(scene.UndoButton());
  EXPECT_EQ(scene.Chart().Points(), before);
  EXPECT_FALSE(scene.Connector(1).IsLinked());
  EXPECT_FALSE(scene.ApplyButton().Enabled());
}

// With AutoStop checked, the service's profile item 4 holds four points. The chart shows three
// both before and after the restart, and the third point is unchanged, so the extra stop point
// exists only in the service.
TEST_F(FanControlSceneTest, AutoStopOnAChassisFanIsSavedAsAFourPointCurveAndShownAgain) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  ASSERT_TRUE(scene.AutoStopBox().Visible());
  scene.Connector(0).Link(0, 100);
  Click(scene.AutoStopBox());
  EXPECT_TRUE(scene.AutoStopBox().IsChecked());
  EXPECT_TRUE(scene.Chart().StopSegment());
  const auto shown = scene.Chart().Points();
  scene.Apply();
  EXPECT_EQ(ServiceControl(1)
                .GetObject("Profiles")
                .GetObject("Item", {Variant(4)})
                .GetObject("FanCurve")
                .Get("Count")
                .ToInt(),
            4);

  Restart(kChassisGroup, 0);
  EXPECT_EQ(Scene().ProfileList().ItemIndex(), kUserProfile);
  EXPECT_TRUE(Scene().AutoStopBox().IsChecked());
  EXPECT_EQ(Scene().Chart().Points().size(), 3u);
  EXPECT_EQ(Scene().Chart().Points()[2], shown[2]);
}

// Each of three rounds restarts and applies again what came back. Each round the chart must equal
// the applied points, so reading the stop point away and writing it back never drifts the curve.
TEST_F(FanControlSceneTest, AFanStopCurveComesBackAsAppliedAfterEveryApplyAndRestart) {
  Start(kChassisGroup, 0);
  SelectProfile(kUserProfile);
  Scene().Connector(0).Link(0, 100);
  Click(Scene().AutoStopBox());
  ASSERT_TRUE(Scene().AutoStopBox().IsChecked());
  const std::vector<CurvePoint> applied{{40, 90}, {55, 150}, {70, 230}};
  Scene().Chart().SetPoints(applied);
  Scene().Apply();
  for (int round = 1; round <= 3; ++round) {
    Restart(kChassisGroup, 0);
    ASSERT_EQ(Scene().ProfileList().ItemIndex(), kUserProfile);
    ASSERT_TRUE(Scene().AutoStopBox().IsChecked());
    EXPECT_EQ(Scene().Chart().Points(), applied) << "after restart " << round;
    // Applying what came back changes nothing either.
    Scene().Apply();
  }
  const auto curve = ServiceControl(1)
                         .GetObject("Profiles")
                         .GetObject("Item", {Variant(kUserProfile)})
                         .GetObject("FanCurve");
  // The stored curve starts with the stop point at the chart's first temperature with speed 0 (40,
  // 0), followed by the chart's first point, also at 40.
  ASSERT_EQ(curve.Get("Count").ToInt(), 4);
  EXPECT_EQ(curve.GetObject("Item", {Variant(0)}).Get("Temperature").ToInt(), 40);
  EXPECT_EQ(curve.GetObject("Item", {Variant(0)}).Get("Speed").ToInt(), 0);
  EXPECT_EQ(curve.GetObject("Item", {Variant(1)}).Get("Temperature").ToInt(), 40);
}

// With AutoStop and the first point at 73 degrees, a fan below 73 gets duty 0 from the curve
// itself, while EcFanStop stays off. The chart's running point must sit exactly on the zero line
// at t.
TEST_F(FanControlSceneTest, BelowAFanStopCurveTheRunningPointSitsOnTheZeroLine) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  scene.Connector(0).Link(0, 100);
  Click(scene.AutoStopBox());
  ASSERT_TRUE(scene.AutoStopBox().IsChecked());
  // The first point above the fan's temperature, so the fan runs below it.
  scene.Chart().SetPoints({{73, 120}, {74, 200}, {75, 255}});
  scene.Apply();
  scene.Refresh();
  // Same rounding as the fixed-profile case. Example: 684 gives 689/10 = 68.
  const int t = (dali::TempSensor::Instance().Value(0) + 5) / 10;
  // Guards the premise: if sensor 0 read 73 degrees or more, the checks below would test the
  // running part of the curve instead.
  ASSERT_LT(t, 73);
  ASSERT_FALSE(ServiceControl(1).Get("EcFanStop").ToBool());
  EXPECT_EQ(ServiceControl(1).Get("CalculatedDuty", {Variant(t)}).ToInt(), 0);
  const TPoint zero = curve::ValueToPixel(t, 0);
  const TPoint running = scene.Chart().RunningPoint();
  EXPECT_EQ(running.X, zero.X);
  EXPECT_EQ(running.Y, zero.Y);
  // At the first point the fan runs again, at that point's duty.
  EXPECT_EQ(ServiceControl(1).Get("CalculatedDuty", {Variant(73)}).ToInt(), 120);
}

// On the CPU fan (control 0), applying fixed profile 1 after a user profile keeps the user
// weights. Back on the user profile, connector 0 shows source 1 at 100, connector 1 is unlinked,
// and a new Apply stores 100 at index 1 and 0 at index 0.
TEST_F(FanControlSceneTest, AFixedProfileOnTheCpuFanKeepsTheUserProfilesWeights) {
  Start(0, 0);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  scene.Connector(0).Link(1, 100);
  scene.Apply();
  SelectProfile(1);
  scene.Apply();
  SelectProfile(kUserProfile);
  EXPECT_EQ(scene.Connector(0).Source(), 1);
  EXPECT_EQ(scene.Connector(0).Weight(), 100);
  EXPECT_FALSE(scene.Connector(1).IsLinked());
  scene.Apply();
  const auto stored = ServiceControl(0).GetObject("ThermalWeights");
  EXPECT_EQ(stored.Get("Item", {Variant(1)}).ToInt(), 100);
  EXPECT_EQ(stored.Get("Item", {Variant(0)}).ToInt(), 0);
}

// A full round trip on control 2 (chassis position 1): after the restart the points, both
// connectors' sources and weights, and the program-wide applied profile match what was applied.
TEST_F(FanControlSceneTest, AppliedCurveWeightsAndProfileAreFoundAfterARestart) {
  Start(kChassisGroup, 1);
  FanControlScene& scene = Scene();
  SelectProfile(kUserProfile);
  std::vector<CurvePoint> points{{25, 70}, {45, 130}, {70, 230}};
  scene.Chart().SetPoints(points);
  scene.Connector(0).Link(4, 30);
  scene.Connector(1).Link(7, 70);
  scene.Apply();

  Restart(kChassisGroup, 1);
  FanControlScene& again = Scene();
  EXPECT_EQ(again.ProfileList().ItemIndex(), kUserProfile);
  EXPECT_EQ(again.Chart().Points(), points);
  EXPECT_EQ(again.Connector(0).Source(), 4);
  EXPECT_EQ(again.Connector(0).Weight(), 30);
  EXPECT_EQ(again.Connector(1).Source(), 7);
  EXPECT_EQ(again.Connector(1).Weight(), 70);
  EXPECT_EQ(form->GetDirector().Assignments().ProfileOfControl(2), kUserProfile);
}

TEST_F(FanControlSceneTest, FailingServiceShowsTheErrorAndTheProgramGoesOn) {
  Start(kChassisGroup, 0);
  FanControlScene& scene = Scene();
  SelectProfile(2);
  // The service can no longer save: its state folder became a file.
  std::filesystem::remove_all(stateFolder);
  { std::ofstream(stateFolder) << "not a folder"; }
  Click(scene.ApplyButton());
  const auto shown = platform::ShownMessageBoxes();
  // Exactly one message box must appear, containing "cannot save". The form stays visible and Back
  // still leaves the scene.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(core::Utf16ToUtf8(shown[0].Text).find("cannot save"), std::string::npos)
      << core::Utf16ToUtf8(shown[0].Text);
  EXPECT_TRUE(form->Visible());
  Click(scene.BackButton());
  EXPECT_FALSE(scene.IsShown());
  // A file is there now, so it is removed before the folder is created again for later tests.
  std::filesystem::remove(stateFolder);
  std::filesystem::create_directories(stateFolder);
}

TEST_F(FanControlSceneTest, RenamePutsTheNameIntoTheServiceTheSensorAndTheList) {
  Start(kAssistantGroup, 0);
  FanControlScene& scene = Scene();
  ASSERT_TRUE(scene.RenameButton().Visible());
  // The dialog runs modally; answer it from inside its loop.
  bool answered = false;
  // The driver is called from inside the modal loop. The answered flag makes it fill in the dialog
  // only on its first call, and later calls return false. It is cleared right after the click so
  // other tests do not inherit it.
  platform::EventLoop::Main().SetModalDriver([this, &answered] {
    if (answered) return false;
    answered = true;
    TRenameForm& dialog = Scene().RenameDialog();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.NameEdit().Text(), u"Assistant Fan 1");
    dialog.NameEdit().SetText(u"Pump");
    dialog.SaveButton().Click();
    return true;
  });
  Click(scene.RenameButton());
  platform::EventLoop::Main().SetModalDriver({});
  EXPECT_TRUE(answered);
  // Assistant position 0 is control 5, and fan sensor 3 (FanControlIndex maps 3 to 5). The new
  // name must reach the service, the sensor and list entry 0, which stays selected.
  EXPECT_EQ(ServiceControl(5).Get("DisplayName").ToString(), u"Pump");
  EXPECT_EQ(dali::FanSensor::Instance().Name(3), "Pump");
  EXPECT_EQ(scene.FanList().Items().Get(0), u"Pump");
  EXPECT_EQ(scene.FanList().ItemIndex(), 0);
  // FanSensor is a single shared instance, so the old name is put back for the tests that follow.
  dali::FanSensor::Instance().SetName(3, "Assistant Fan 1");
}

TEST_F(FanControlSceneTest, ChassisFansAreRenamedThroughThePositionDialog) {
  Start(kChassisGroup, 1);
  FanControlScene& scene = Scene();
  bool answered = false;
  // Chassis position 1 is control 2 and sensor 2. The position dialog shows the current name, and
  // choosing position 4 turns the name into TPositionForm::PositionName(4).
  platform::EventLoop::Main().SetModalDriver([this, &answered] {
    if (answered) return false;
    answered = true;
    TPositionForm& dialog = Scene().PositionDialog();
    EXPECT_TRUE(dialog.Visible());
    EXPECT_EQ(dialog.NameEdit().Text(), u"Chassis Fan 2");
    dialog.PositionButton(4).Click();
    dialog.SaveButton().Click();
    return true;
  });
  Click(scene.RenameButton());
  platform::EventLoop::Main().SetModalDriver({});
  EXPECT_TRUE(answered);
  const UnicodeString top = TPositionForm::PositionName(4);
  EXPECT_EQ(ServiceControl(2).Get("DisplayName").ToString(), top);
  EXPECT_EQ(scene.FanList().Items().Get(1), top);
  // Restores the shared sensor's name for later tests.
  dali::FanSensor::Instance().SetName(2, "Chassis Fan 2");
}

}  // namespace
