// The sensor scene on the real program, headless on virtual time, on the demo world of the VKC
// board (three cover fans with assistant fans, no fourth level): levels and their buttons,
// hot-spot hints, information panels sliding in and out, the outside-press rule, "Setting"
// leading to the fan control scene, and refresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "DemoWorldEnvironment.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "hw/FanSensor.h"
#include "hw/TempSensor.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"
#include "platform/headless/HeadlessDesktop.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/sensor/ChassisLevel.h"
#include "scenes/sensor/CoverLevel.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorLevel.h"
#include "scenes/sensor/SensorMouseEventHelp.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/SensorSceneLayout.h"
#include "scenes/sensor/WdgFanInformation.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/sensor/WdgSensorPage.h"
#include "scenes/sensor/WdgTab.h"
#include "system/NorMultiLang.h"

namespace {

namespace fs = std::filesystem;

const bool kVirtualTime = [] {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  return true;
}();

// Long enough for any slide of a panel to arrive (40 ms steps covering 40% of the way).
constexpr int kSlideMs = 2000;

// Where a widget's top-left corner is in the main window.
TPoint WindowPoint(const gs::GsWidget& widget) {
  TPoint at{widget.Left(), widget.Top()};
  for (const gs::GsWidget* parent = widget.Parent(); parent != nullptr; parent = parent->Parent()) {
    at.X += parent->Left() - parent->ScrollOffset().X;
    at.Y += parent->Top() - parent->ScrollOffset().Y;
  }
  return at;
}

class SensorSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Application->Initialize();
    world = fs::temp_directory_path() / ("kelvane-sensor-scene-test-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKC", world));
  }
  static void TearDownTestSuite() { fs::remove_all(world); }

  void SetUp() override {
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    platform::ClearShownMessageBoxes();
    form = std::make_unique<TMainForm>();
    form->Show();
    platform::Clock::Settle();
  }

  Director& GetDirector() { return form->GetDirector(); }
  SensorScene& Scene() {
    return static_cast<SensorScene&>(GetDirector().SceneAt(Director::kSensorScene));
  }
  SensorLevel& Temperatures() {
    return static_cast<SensorLevel&>(Scene().Level(SensorScene::kTemperatureLevel));
  }
  CoverLevel& CoverFans() {
    return static_cast<CoverLevel&>(Scene().Level(SensorScene::kCoverLevel));
  }
  ChassisLevel& ChassisFans() {
    return static_cast<ChassisLevel&>(Scene().Level(SensorScene::kChassisLevel));
  }
  FanControlScene& FanControl() {
    return static_cast<FanControlScene&>(GetDirector().SceneAt(Director::kFanControlScene));
  }

  void Move(TPoint at) {
    platform::HeadlessDesktop::Instance().MouseMove(*form, at.X, at.Y);
    platform::Clock::Settle();
  }
  void Click(TPoint at) {
    auto& desktop = platform::HeadlessDesktop::Instance();
    desktop.MouseMove(*form, at.X, at.Y);
    desktop.MouseDown(*form, at.X, at.Y);
    desktop.MouseUp(*form, at.X, at.Y);
    platform::Clock::Settle();
  }
  // A point a few pixels inside a widget.
  void ClickOn(const gs::GsWidget& widget) {
    const TPoint at = WindowPoint(widget);
    Click({at.X + widget.Width() / 2, at.Y + widget.Height() / 2});
  }
  void Wait(int ms) {
    platform::Clock::Advance(ms);
    platform::Clock::Settle();
  }
  void SelectLevel(int level) { ClickOn(*Scene().LevelButton(level)); }

  // Left edge of a panel slid into its tab / parked right of the tab's visible part.
  static int PanelInLeft(const HotSpotLevel& level) {
    return 2 * level.Tab().Width() - level.Information().Width() - 1;
  }
  static int PanelParkedLeft(const HotSpotLevel& level) { return 2 * level.Tab().Width(); }

  static inline fs::path world;
  std::unique_ptr<TMainForm> form;
};

TEST_F(SensorSceneTest, StartsOnTheTemperatureLevelWithThreeLevelsAndTheBoardsPictures) {
  SensorScene& scene = Scene();
  EXPECT_FALSE(scene.HasFourthLevel());
  ASSERT_EQ(scene.LevelCount(), 3);
  EXPECT_EQ(scene.LevelButton(SensorScene::kFourthLevel), nullptr);
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(scene.LevelButton(i), nullptr);
    EXPECT_EQ(scene.LevelButton(i)->Tag, i);
    EXPECT_EQ(scene.LevelButton(i)->IsChecked(), i == 0);
  }
  EXPECT_TRUE(Temperatures().IsShown());
  EXPECT_TRUE(Temperatures().Tab().Visible());
  EXPECT_FALSE(CoverFans().Tab().Visible());
  EXPECT_FALSE(ChassisFans().Tab().Visible());
  // The VKC store entry: twelve temperature spots, three cover fans.
  EXPECT_EQ(Temperatures().HotSpotCount(), 12);
  EXPECT_EQ(CoverFans().FanSpotCount(), 3);
  EXPECT_EQ(scene.BoardImage().Left(),
            SensorSceneLayout::BoardPictureLeft(scene.BoardImage().Width()));
  EXPECT_GT(scene.BoardImage().Width(), 0);
  EXPECT_EQ(scene.CornerImage().Left(),
            GetDirector().Background().Width() - scene.CornerImage().Width() - 40);
  EXPECT_TRUE(platform::ShownMessageBoxes().empty());
}

TEST_F(SensorSceneTest, HoveringATemperatureSpotShowsTheSensorsName) {
  gs::WdgCheckBox& spot = Temperatures().HotSpot(1);
  const TPoint at = WindowPoint(spot);
  Move({at.X + 5, at.Y + 5});
  SensorHint& hint = Scene().Hint();
  ASSERT_TRUE(hint.Visible());
  EXPECT_EQ(hint.TextLabel().Caption(), gs::ToWide(dali::TempSensor::Instance().Name(1)));
  // The spot's place on its picture, taken as a window place, plus the hint's offset.
  EXPECT_EQ(hint.Left(), spot.Left() + 20);
  EXPECT_EQ(hint.Top(), spot.Top() + 10);
  Move({600, 30});
  EXPECT_FALSE(hint.Visible());
}

TEST_F(SensorSceneTest, ReadoutRowsLightUpTheirHotSpotWhileLevelOneIsShown) {
  SensorLevel& level = Temperatures();
  SensorMouseEventHelp* helper = &level.MouseEventHelp();
  gs::WdgCheckBox& plain = level.HotSpot(3);
  gs::WdgCheckBox& inAlarm = level.HotSpot(4);
  plain.SetCheckState(gs::csUnchecked);
  inAlarm.SetCheckState(gs::csChecked);

  helper->HighlightSensor(3);
  EXPECT_EQ(plain.CheckState(), gs::csGrayed);
  ASSERT_TRUE(Scene().Hint().Visible());
  EXPECT_EQ(Scene().Hint().TextLabel().Caption(), gs::ToWide(dali::TempSensor::Instance().Name(3)));
  helper->UnhighlightSensor(3);
  EXPECT_EQ(plain.CheckState(), gs::csUnchecked);
  EXPECT_FALSE(Scene().Hint().Visible());

  // A spot in alarm keeps its look; a row without a spot does nothing.
  helper->HighlightSensor(4);
  helper->UnhighlightSensor(4);
  EXPECT_EQ(inAlarm.CheckState(), gs::csChecked);
  helper->HighlightSensor(level.HotSpotCount());
  helper->HighlightSensor(-1);
  EXPECT_FALSE(Scene().Hint().Visible());

  // Nothing while another level is shown.
  SelectLevel(SensorScene::kCoverLevel);
  helper->HighlightSensor(3);
  EXPECT_EQ(plain.CheckState(), gs::csUnchecked);
  EXPECT_FALSE(Scene().Hint().Visible());
}

TEST_F(SensorSceneTest, PanelSlidesInAndAPressOutsideOnlyClosesIt) {
  SensorLevel& level = Temperatures();
  ClickOn(level.HotSpot(0));
  EXPECT_FALSE(GetDirector().IsEnabled()) << "input is off while the panel moves";
  Wait(kSlideMs);
  EXPECT_TRUE(GetDirector().IsEnabled());
  EXPECT_EQ(level.Information().Left(), PanelInLeft(level));
  EXPECT_EQ(level.Information().TitleLabel().Caption(),
            gs::ToWide(dali::TempSensor::Instance().Name(0)));
  EXPECT_EQ(level.Information().NoteLabel().Caption(),
            gs::ToWide(gs::NorMultiLang::Instance().Translate("CPUTempNote", true)));
  // The panel covers x 264..517, y 78..462 of the window.
  EXPECT_EQ(WindowPoint(level.Information()).X + level.Information().Width(), 517);

  // Inside the panel: the press goes on to the widgets and the panel stays.
  Click({264, 78});
  Wait(kSlideMs);
  EXPECT_TRUE(level.InformationOpen());
  EXPECT_EQ(level.Information().Left(), PanelInLeft(level));

  // Just left of it: the panel closes and the press goes no further.
  Click({263, 200});
  EXPECT_FALSE(level.InformationOpen());
  Wait(kSlideMs);
  EXPECT_EQ(level.Information().Left(), PanelParkedLeft(level));

  // A level button pressed while a panel is in only closes the panel; the next press selects.
  ClickOn(level.HotSpot(2));
  Wait(kSlideMs);
  SelectLevel(SensorScene::kChassisLevel);
  Wait(kSlideMs);
  EXPECT_TRUE(Scene().LevelButton(SensorScene::kTemperatureLevel)->IsChecked());
  EXPECT_TRUE(level.IsShown());
  EXPECT_EQ(level.Information().Left(), PanelParkedLeft(level));
  SelectLevel(SensorScene::kChassisLevel);
  EXPECT_FALSE(level.IsShown());
  EXPECT_TRUE(ChassisFans().Tab().Visible());
}

TEST_F(SensorSceneTest, TableOfOutsidePresses) {
  struct Case {
    int x, y;
    bool outside;
  } cases[] = {{263, 200, true}, {264, 78, false}, {264, 77, true},  {517, 462, false},
               {518, 200, true}, {300, 463, true}, {400, 300, false}};
  for (const Case& c : cases)
    EXPECT_EQ(HotSpotLevel::IsOutsidePanel(c.x, c.y), c.outside) << c.x << "," << c.y;
}

TEST_F(SensorSceneTest, VkcAssistantFanIsNamedInPlainTextWithATranslatedNote) {
  SelectLevel(SensorScene::kCoverLevel);
  CoverLevel& level = CoverFans();
  gs::WdgButton& spot = level.FanSpot(1);
  const TPoint at = WindowPoint(spot);
  Move({at.X + spot.Width() / 2, at.Y + spot.Height() / 2});
  ASSERT_TRUE(level.Hint().Visible());
  EXPECT_EQ(level.Hint().TextLabel().Caption(), u"Assistant Fan 1");
  EXPECT_FALSE(Scene().Hint().Visible()) << "the fan levels have a hint of their own";
  ClickOn(spot);
  Wait(kSlideMs);
  EXPECT_FALSE(level.Hint().Visible());
  EXPECT_EQ(level.Information().TitleLabel().Caption(), u"Assistant Fan 1");
  const UnicodeString note =
      gs::ToWide(gs::NorMultiLang::Instance().Translate("AssistantFan1@VKC", true));
  EXPECT_NE(note.find(u'\n'), UnicodeString::npos) << "the note has its line breaks";
  EXPECT_EQ(level.Information().NoteLabel().Caption(), note);
}

TEST_F(SensorSceneTest, SettingSlidesThePanelOutThenOpensTheFanControlSceneOnThatFan) {
  struct Case {
    int level;
    int fan;
    int fanGroup;
    int presetFanIndex;
  } cases[] = {
      {SensorScene::kCoverLevel, 0, 0, 0},
      {SensorScene::kCoverLevel, 1, 2, 0},
      {SensorScene::kCoverLevel, 2, 2, 1},
      {SensorScene::kChassisLevel, 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " fan " + std::to_string(c.fan));
    FanControl().ShowFan(-1, -1);
    SelectLevel(c.level);
    auto& level = static_cast<FanLevel&>(Scene().Level(c.level));
    ClickOn(level.FanSpot(c.fan));
    Wait(kSlideMs);
    EXPECT_EQ(level.SelectedFan(), c.fan);
    auto& panel = static_cast<WdgFanInformation&>(level.Information());
    ClickOn(panel.SettingButton());
    // The scene switches only once the panel is out of sight.
    EXPECT_EQ(&GetDirector().CurrentScene(), &Scene());
    Wait(kSlideMs);
    EXPECT_EQ(panel.Left(), PanelParkedLeft(level));
    ASSERT_EQ(&GetDirector().CurrentScene(), &FanControl());
    EXPECT_TRUE(FanControl().IsShown());
    EXPECT_FALSE(Scene().IsShown());
    EXPECT_EQ(FanControl().FanGroup(), c.fanGroup);
    EXPECT_EQ(FanControl().PresetFanIndex(), c.presetFanIndex);

    // Back: the level the user left is selected and shown again.
    GetDirector().SwitchScene(Director::kSensorScene);
    EXPECT_TRUE(Scene().LevelButton(c.level)->IsChecked());
    EXPECT_TRUE(level.Tab().Visible());
    EXPECT_FALSE(Temperatures().IsShown());
  }
}

TEST_F(SensorSceneTest, HideAndShowKeepTheSelectedLevel) {
  SelectLevel(SensorScene::kChassisLevel);
  Scene().Hide();
  EXPECT_FALSE(ChassisFans().Tab().Visible());
  EXPECT_FALSE(Scene().LevelButton(0)->Visible());
  EXPECT_FALSE(Scene().BoardImage().Visible());
  Scene().Show();
  EXPECT_TRUE(ChassisFans().Tab().Visible());
  EXPECT_FALSE(Temperatures().IsShown());
  EXPECT_FALSE(CoverFans().Tab().Visible());
  EXPECT_TRUE(Scene().LevelButton(SensorScene::kChassisLevel)->IsChecked());
}

TEST_F(SensorSceneTest, RefreshUpdatesTheTemperatureSpotsOnlyWhileLevelOneIsSelected) {
  SensorLevel& level = Temperatures();
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  // A spot with a sensor takes its alarm state; mark it wrongly first.
  auto markAllWrong = [&] {
    for (int i = 0; i < level.HotSpotCount(); ++i)
      level.HotSpot(i).SetChecked(sensors.Warning(i) == 0);
  };
  auto spotsFollowTheSensors = [&] {
    for (int i = 0; i < level.HotSpotCount(); ++i) {
      if (level.HotSpot(i).IsChecked() != (sensors.Warning(i) != 0)) return false;
    }
    return true;
  };
  SelectLevel(SensorScene::kChassisLevel);
  markAllWrong();
  Scene().Refresh();
  EXPECT_FALSE(spotsFollowTheSensors());
  SelectLevel(SensorScene::kTemperatureLevel);
  markAllWrong();
  // The spots follow the readings of the previous tick: read them before the refresh.
  std::vector<bool> expected;
  for (int i = 0; i < level.HotSpotCount(); ++i) expected.push_back(sensors.Warning(i) != 0);
  Scene().Refresh();
  for (int i = 0; i < level.HotSpotCount(); ++i)
    EXPECT_EQ(level.HotSpot(i).IsChecked(), expected[i]) << i;
}

TEST_F(SensorSceneTest, RefreshTicksMoveTheReadoutsAndDrawASensorInAlarmRed) {
  WdgInfoPanel& panel = *Scene().InfoPanel();
  auto panelPixels = [&] {
    std::vector<std::uint8_t> pixels;
    const TBitmap* frame = platform::HeadlessDesktop::Instance().LastFrame(*form);
    if (frame == nullptr) return pixels;
    for (int y = panel.Top(); y < panel.Top() + 352; ++y) {
      const std::uint8_t* row = frame->ScanLine(y) + 4 * panel.Left();
      pixels.insert(pixels.end(), row, row + 4 * panel.Width());
    }
    return pixels;
  };
  const auto before = panelPixels();
  ASSERT_FALSE(before.empty());
  for (int tick = 0; tick < 3; ++tick) Wait(3000);
  EXPECT_NE(panelPixels(), before) << "three refresh ticks later the readings have moved";

  // Run on until some temperature is in alarm: its row is red and, one tick later, its hot-spot
  // shows the warning look; every other row is plain.
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  SensorLevel& level = Temperatures();
  const auto& rows = panel.Page(WdgInfoPanel::kTemperaturePage).Rows();
  ASSERT_EQ(static_cast<int>(rows.size()), sensors.Count());
  int alarmed = -1;
  for (int tick = 0; tick < 400 && alarmed < 0; ++tick) {
    GetDirector().Tick();
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const bool alarm = sensors.Warning(static_cast<unsigned>(i)) != 0;
      ASSERT_EQ(rows[i]->ShownColour(), alarm ? 1 : 0) << "sensor " << i << " tick " << tick;
      if (alarm) alarmed = static_cast<int>(i);
    }
  }
  ASSERT_GE(alarmed, 0);
  GetDirector().Tick();
  EXPECT_TRUE(level.HotSpot(alarmed).IsChecked());
}

}  // namespace
