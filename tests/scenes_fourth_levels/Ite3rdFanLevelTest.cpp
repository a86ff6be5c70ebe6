// The third-fan level on the demo board "VANTARA VKA R2.0", against the real fan control service.
#include "scenes/sensor/Ite3rdFanLevel.h"

#include <memory>
#include <utility>
#include <vector>

#include "LevelFixture.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "platform/Automation.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/shared/WdgDutySlider.h"
#include "scenes/shared/WdgTargetDutyBox.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/WdgFanInformation2.h"
#include "scenes/sensor/WdgTab.h"

namespace fourth_level_test {
namespace {

using platform::OleObject;
using Points = std::vector<std::pair<int, int>>;

// The service's third control, through a handle of our own.
OleObject ThirdControl() {
  // Each call opens a new handle, so reads through it see the service as it is at that moment, not
  // as the level cached it.
  return platform::CreateOleObject(u"NorvikFanControlService.FanControlManager")
      .GetObject("Controls")
      .GetObject("Item", {Ite3rdFanLevel::kControlIndex});
}

OleObject CurveOf(const OleObject& control, int profile) {
  // Profile index to that profile's curve object; index 4 is the user profile in these tests.
  return control.GetObject("Profiles").GetObject("Item", {profile}).GetObject("FanCurve");
}

Points PointsOf(const OleObject& curve) {
  Points points;
  // Count is read from the service, and each point becomes a (Temperature, Speed) pair in service
  // order.
  for (int i = 0; i < curve.Get("Count").ToInt(); ++i) {
    const OleObject point = curve.GetObject("Item", {i});
    points.emplace_back(point.Get("Temperature").ToInt(), point.Get("Speed").ToInt());
  }
  return points;
}

int RunningProfile() { return ThirdControl().Get("StartupProfileIndex").ToInt(); }

class Ite3rdFanLevelTest : public LevelFixture {
 protected:
  Ite3rdFanLevelTest() : LevelFixture("VANTARA VKA R2.0") {}

  // The scene's third-fan level, shown; one of our own while the scene builds none (or when
  // `fresh`, to read the service as it is now).
  Ite3rdFanLevel& ShownLevel(bool fresh = false) {
    // With fresh, the scene's level is skipped, so a newly built level reads the service after a
    // test has changed it.
    Ite3rdFanLevel* level = fresh ? nullptr : FourthLevelOf<Ite3rdFanLevel>(Sensors());
    if (level != nullptr) {
      ClickOn(*Sensors().LevelButton(SensorScene::kFourthLevel));
      return *level;
    }
    // The level is built on the scene, and every scene level is hidden so that only this one
    // shows. ownLevel keeps it alive until the fixture ends.
    ownLevel = std::make_unique<Ite3rdFanLevel>(&Sensors(), form->GetDirector().Service());
    for (int i = 0; i < Sensors().LevelCount(); ++i) Sensors().Level(i).Hide();
    ownLevel->Show();
    platform::Clock::Settle();
    return *ownLevel;
  }
  void SetDuty(Ite3rdFanLevel& level, int percent) {
    // Sets the position directly rather than dragging; Settle lets the level react before the test
    // reads it.
    level.DutyBox().Slider().SetPosition(percent);
    platform::Clock::Settle();
  }

  std::unique_ptr<Ite3rdFanLevel> ownLevel;
};

TEST(Ite3rdFanDutyTest, DutyPercentRoundsUpAndServiceDutyDown) {
  // Speed 0–255 to percent rounds up: 102*100/255 is exactly 40, 128 gives 50.2 → 51, 230 gives
  // 90.2 → 91.
  const std::pair<int, int> speedToPercent[] = {
      {0, 0}, {102, 40}, {128, 51}, {230, 91}, {255, 100}};
  for (const auto& [speed, percent] : speedToPercent)
    EXPECT_EQ(Ite3rdFanLevel::DutyPercentOfSpeed(speed), percent) << speed;
  // Percent to speed rounds down: 51*255/100 = 130.05 → 130, 99 gives 252.45 → 252, 40 gives
  // exactly 102.
  const std::pair<int, int> percentToSpeed[] = {{40, 102}, {51, 130}, {99, 252}, {100, 255}};
  for (const auto& [percent, speed] : percentToSpeed)
    EXPECT_EQ(Ite3rdFanLevel::SpeedOfDutyPercent(percent), speed) << percent;
}

TEST_F(Ite3rdFanLevelTest, ProfilesOfTheServiceAndTheDutyBoxOfTheUserProfile) {
  Ite3rdFanLevel& level = ShownLevel();
  // Five profiles, and only the last (index 4) has an editable duty box.
  ASSERT_EQ(level.ProfileCount(), 5);
  EXPECT_EQ(level.ProfileLabel(0).Caption(), u"Full Speed");
  EXPECT_EQ(level.ProfileLabel(4).Caption(), u"User");
  const int running = RunningProfile();
  EXPECT_EQ(level.SelectedProfile(), running);
  EXPECT_TRUE(level.ProfileButton(running).IsChecked());
  EXPECT_EQ(level.TitleLabel().Caption(), u"Fan Setting");
  EXPECT_FALSE(level.ApplyButton().Enabled());

  ClickOn(level.ProfileButton(4));
  EXPECT_EQ(level.SelectedProfile(), 4);
  EXPECT_TRUE(level.DutyBox().Enabled());
  EXPECT_TRUE(level.DutyBox().IsChecked());
  EXPECT_TRUE(level.ApplyButton().Enabled());
  // Each fixed profile disables the duty box and unchecks the user profile's button.
  for (int profile = 0; profile < 4; ++profile) {
    SCOPED_TRACE(profile);
    ClickOn(level.ProfileButton(profile));
    EXPECT_EQ(level.SelectedProfile(), profile);
    EXPECT_FALSE(level.DutyBox().Enabled());
    EXPECT_FALSE(level.ProfileButton(4).IsChecked());
  }
}

TEST_F(Ite3rdFanLevelTest, ApplyingAFixedProfileOnlySwitchesTheService) {
  Ite3rdFanLevel& level = ShownLevel();
  const OleObject control = ThirdControl();
  // Captured before applying, to show that applying a fixed profile leaves the user curve as it
  // was.
  const Points userCurve = PointsOf(CurveOf(control, 4));
  ClickOn(level.ProfileButton(2));
  ClickOn(level.ApplyButton());
  EXPECT_EQ(RunningProfile(), 2);
  EXPECT_EQ(PointsOf(CurveOf(ThirdControl(), 4)), userCurve);
  EXPECT_FALSE(level.ApplyButton().Enabled());
  const FanAssignments& assignments = form->GetDirector().Assignments();
  // At least three entries, so control index 2 (the third control) exists before it is looked up.
  ASSERT_GT(assignments.AppliedProfiles().size(), 2u)
      << "the fan control scene lists every control";
  EXPECT_EQ(assignments.ProfileOfControl(2), 2);
}

TEST_F(Ite3rdFanLevelTest, ApplyingTheUserProfileWritesAFlatCurveOfTheDuty) {
  Ite3rdFanLevel& level = ShownLevel();
  ClickOn(level.ProfileButton(4));
  SetDuty(level, 40);
  ClickOn(level.ApplyButton());
  EXPECT_EQ(RunningProfile(), 4);
  // 40% becomes speed 102, written at temperatures 0, 50 and 100 so the duty is the same at every
  // temperature.
  EXPECT_EQ(PointsOf(CurveOf(ThirdControl(), 4)), (Points{{0, 102}, {50, 102}, {100, 102}}));
  // The level keeps the percent it applied, not the service speed.
  EXPECT_EQ(level.UserDuty(), 40);

  SetDuty(level, 100);
  ClickOn(level.ApplyButton());
  EXPECT_EQ(PointsOf(CurveOf(ThirdControl(), 4)), (Points{{0, 255}, {50, 255}, {100, 255}}));

  // Undo returns to what was applied last.
  SetDuty(level, 70);
  // The unapplied duty of 70 and the switch to profile 1 are both thrown away by Undo.
  ClickOn(level.ProfileButton(1));
  ClickOn(level.UndoButton());
  EXPECT_EQ(level.DutyBox().Slider().Position(), 100);
  EXPECT_EQ(level.SelectedProfile(), 4);
  EXPECT_TRUE(level.ProfileButton(4).IsChecked());
  EXPECT_TRUE(level.DutyBox().Enabled());
  EXPECT_FALSE(level.ApplyButton().Enabled());
}

TEST_F(Ite3rdFanLevelTest, UserDutyStartsFromTheLastPointOfTheUserCurve) {
  const OleObject control = ThirdControl();
  const OleObject curve = CurveOf(control, 4);
  // The service keeps user curves normalised (duty never falls with the temperature), so the
  // last point is 128 when every point is.
  for (int point = 0; point < curve.Get("Count").ToInt(); ++point)
    curve.GetObject("Item", {point}).Put("Speed", 128);
  // Saving through the service's profile collection stores the edited points before the level
  // reads them.
  control.GetObject("Profiles").Call("SaveUserProfile", {curve.AsVariant()});

  // A fresh level, so it reads the saved curve rather than the scene's already-loaded one.
  Ite3rdFanLevel& level = ShownLevel(/*fresh=*/true);
  // Last point 128 → 50.2% rounded up to 51; Apply stays disabled because nothing differs from the
  // service.
  EXPECT_EQ(level.UserDuty(), 51);
  EXPECT_EQ(level.DutyBox().Slider().Position(), 51);
  EXPECT_EQ(level.DutyBox().Slider().ValueLabel().Caption(), u"51%");
  EXPECT_FALSE(level.ApplyButton().Enabled());
}

TEST_F(Ite3rdFanLevelTest, HeaderPanelHidesApplyAndOnlyItsCloseButtonClosesIt) {
  Ite3rdFanLevel& level = ShownLevel();
  MoveOver(level.FanSpot());
  EXPECT_TRUE(level.Hint().Visible());
  EXPECT_EQ(level.Hint().Left(), 40);
  EXPECT_EQ(level.Hint().Top(), 105);

  ClickOn(level.FanSpot());
  // Advances virtual time past the panel's slide so its final position can be checked.
  Wait(kSlideMs);
  WdgFanInformation2& panel = level.Information();
  EXPECT_FALSE(level.Hint().Visible());
  EXPECT_FALSE(level.ApplyButton().Visible());
  EXPECT_FALSE(level.UndoButton().Visible());
  // Open, the panel's right edge sits one pixel inside two tab widths; closed, its left edge is at
  // exactly two tab widths.
  EXPECT_EQ(panel.Left(), 2 * WdgTab::kWidth - panel.Width() - 1);
  EXPECT_EQ(panel.TitleLabel().Caption(), u"CHA_FAN4");
  // The director stays enabled while the panel is open.
  EXPECT_TRUE(form->GetDirector().IsEnabled());

  // A press beside the panel does not close it.
  Click(60, 300);
  Wait(kSlideMs);
  EXPECT_TRUE(level.InformationOpen());
  EXPECT_EQ(panel.Left(), 2 * WdgTab::kWidth - panel.Width() - 1);

  ClickOn(panel.CloseButton());
  Wait(kSlideMs);
  // After closing, the panel has slid out to its closed position, and Apply and Undo are shown
  // again.
  EXPECT_EQ(panel.Left(), 2 * WdgTab::kWidth);
  EXPECT_TRUE(level.ApplyButton().Visible());
  EXPECT_TRUE(level.UndoButton().Visible());
  EXPECT_FALSE(level.InformationOpen());
}

}  // namespace
}  // namespace fourth_level_test
