// The sensor scene on real-looking machines: the program reads fake chips through libsensors
// (QUILLMON_SOURCE=sensors) on a tmpfs over /sys/class in this process's private mount
// namespace, with the board's DMI names beside them. Each machine runs in its own process (the
// CTest entries filter by suite); the frames land in the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DaemonHarness.h"
#include "HwmonFixtures.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "ScenarioScriptFile.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/scroll/WdgScrollArea.h"
#include "gui/scroll/WdgVerticalScrollBar.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/TempSensor.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/WeightConnect.h"
#include "scenes/sensor/HotSpotChoices.h"
#include "scenes/sensor/CoverLevel.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/sensor/SensorLevel.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgSensor.h"
#include "scenes/shared/LedDigit.h"
#include "scenes/sensor/WdgSensorPage.h"
#include "scenes/sensor/WdgTempInformation.h"
#include "scenes/shared/WdgNoticePanel.h"

namespace {

namespace fs = std::filesystem;

play::Script ReadScript(const char* name) {
  return kelvane::test::ReadScenarioScript(KELVANE_SCRIPT_DIR, name);
}
SensorScene& Sensors() {
  return static_cast<SensorScene&>(MainForm()->GetDirector().SceneAt(Director::kSensorScene));
}

FanControlScene& FanScene() {
  return static_cast<FanControlScene&>(
      MainForm()->GetDirector().SceneAt(Director::kFanControlScene));
}

SensorLevel& TemperatureLevel() {
  return static_cast<SensorLevel&>(Sensors().Level(SensorScene::kTemperatureLevel));
}

CoverLevel& CoverFans() {
  return static_cast<CoverLevel&>(Sensors().Level(SensorScene::kCoverLevel));
}
WdgSensorPage& ReadoutPage(int index) { return Sensors().InfoPanel()->Page(index); }

std::string Text(const UnicodeString& text) { return core::Utf16ToUtf8(text); }

std::string SpotSensorName(int spot) {
  return dali::TempSensor::Instance().Name(
      static_cast<unsigned>(TemperatureLevel().SpotSensor(spot)));
}

// Where the last row of a read-out page stands in the page's row area, and whether it is there
// whole.
::testing::AssertionResult LastRowInView(const WdgSensorPage& page) {
  const gs::WdgScrollArea& area = page.RowArea();
  const WdgSensor& last = *page.Rows().back();
  const int top = area.Content().Top() + last.Top() - area.Content().ScrollOffset().Y;
  if (last.Visible() && top >= 0 && top + last.Height() <= area.Height())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the last row stands at y " << top << " .. " << top + last.Height()
         << (last.Visible() ? "" : " (hidden)") << " of a row area " << area.Height()
         << " px tall; the first row in view is " << area.FirstRow();
}

struct BoardDmi {
  const char* vendor;
  const char* name;
};

// The DMI names the scenarios give each fake machine's board; none of them is in the model store.
BoardDmi DmiOf(const std::string& machine) {
  if (machine == "intel-44") return {"Tessera Computing", "TX-W790 Workstation"};
  if (machine == "no-chips") return {"Orbis Systems", "ORB-A320M Basic"};
  return {"Orbis Systems", "ORB-B650 Creator"};
}

// Enters the namespace and lays the machine out once per process; false (with the reason in
// `skipped`) when this process may not have a mount namespace.
bool UseMachine(const std::string& name, std::string& skipped) {
  static std::optional<std::string> refused;
  static bool prepared = false;
  if (!prepared) {
    prepared = true;
    refused = kelvaned::testing::EnterPrivateSysClass();
    if (!refused) {
      const auto machine = kelvane::fixtures::FindFixture(name);
      if (!machine) throw std::runtime_error("no machine " + name);
      kelvane::fixtures::LayOut(*machine);
      fs::create_directories("/sys/class/dmi/id");
      std::ofstream("/sys/class/dmi/id/board_vendor") << DmiOf(name).vendor << "\n";
      std::ofstream("/sys/class/dmi/id/board_name") << DmiOf(name).name << "\n";
      const fs::path folder =
          fs::temp_directory_path() / ("kelvane-machine-" + std::to_string(getpid()));
      fs::create_directories(folder / "state");
      setenv("KELVANE_REGISTRY", (folder / "registry").c_str(), 1);
      setenv("KELVANE_STATE_DIR", (folder / "state").c_str(), 1);
      unsetenv("KELVANE_SYSFS_ROOT");
      unsetenv("NORACPI_STORE");
      setenv("QUILLMON_SOURCE", "sensors", 1);
      setenv("KELVANE_FAN_SERVICE", "local", 1);
      setenv("KELVANE_HEADLESS", "1", 1);
      platform::Clock::UseVirtualTime();
      platform::SetProgramFolder(KELVANE_BIN_DIR);
    }
  }
  if (refused) skipped = *refused;
  return !refused;
}

#define USE_MACHINE(name)                                    \
  do {                                                       \
    std::string skipped;                                     \
    if (!UseMachine(name, skipped)) GTEST_SKIP() << skipped; \
  } while (false)

TEST(AmdDesktop, CpuSocketShowsTctlOnTheGenericBoardWithTheBoardsName) {
  USE_MACHINE("amd-desktop");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("amd-desktop.play"), fs::current_path()));
  ASSERT_NE(Sensors().BoardNameLabel(), nullptr) << "the board is not in the model store";
  EXPECT_EQ(Text(Sensors().BoardNameLabel()->Caption()), "Orbis Systems ORB-B650 Creator");
  ASSERT_GT(TemperatureLevel().HotSpotCount(), 0);
  // The first spot is the CPU's, on Tctl: neither the first sensor (the GPU's) nor the ACPI zone.
  EXPECT_EQ(dali::TempSensor::Instance().Name(0), "edge");
  EXPECT_EQ(SpotSensorName(0), "Tctl");
  EXPECT_EQ(Text(TemperatureLevel().Information().TitleLabel().Caption()), "CPU: Tctl");
  EXPECT_EQ(Sensors().NoChipsNotice(), nullptr);
  player.Stop();
}

TEST(AmdDesktop, AReassignedHotSpotKeepsItsSensorAfterARestart) {
  USE_MACHINE("amd-desktop");
  int chosen = -1;
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("reassign-choose.play"), fs::current_path()));
    gs::WdgComboBox& choice = TemperatureLevel().TempInformation().SensorChoice();
    ASSERT_TRUE(choice.DroppedDown()) << "the script opened the sensor choice";
    EXPECT_EQ(choice.Items().Count(), dali::TempSensor::Instance().Count());
    ASSERT_TRUE(player.Run(ReadScript("reassign-pick.play"), fs::current_path()));
    chosen = TemperatureLevel().SpotSensor(0);
    EXPECT_EQ(dali::TempSensor::Instance().Name(static_cast<unsigned>(chosen)),
              "Composite \xC2\xB7 nvme1");
    // Kept by identity, which stays when other drives come and go and the names shift.
    EXPECT_EQ(HotSpotChoices().Chosen("CPU"),
              dali::TempSensor::Instance().Identity(static_cast<unsigned>(chosen)));
    EXPECT_NE(HotSpotChoices().Chosen("CPU").find("nvme-pci-"), std::string::npos);
    // The panel's identity line follows the pick at once, as its title does.
    EXPECT_EQ(Text(TemperatureLevel().TempInformation().IdentityLabel().Caption()),
              dali::TempSensor::Instance().Identity(static_cast<unsigned>(chosen)));
    player.Stop();
  }
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("reassign-restarted.play"), fs::current_path()));
    EXPECT_EQ(TemperatureLevel().SpotSensor(0), chosen);
    EXPECT_EQ(Text(TemperatureLevel().Information().TitleLabel().Caption()),
              "CPU: Composite \xC2\xB7 nvme1");
    player.Stop();
  }
}

WdgSensorPage& TemperaturePage() {
  return Sensors().InfoPanel()->Page(WdgInfoPanel::kTemperaturePage);
}

std::vector<std::string> ChipCaptions() {
  std::vector<std::string> captions;
  for (gs::WdgLabel* caption : TemperaturePage().VisibleChipCaptions())
    captions.push_back(Text(caption->Caption()));
  return captions;
}

TEST(AmdDesktop, TheTemperaturesGroupByChipAndStaySoAfterARestart) {
  USE_MACHINE("amd-desktop");
  const std::vector<std::string> chips = {"amdgpu-pci-0300", "nvme-pci-0200", "nvme-pci-0100",
                                          "k10temp-pci-00c3", "nct6798-isa-0290"};
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_NE(TemperaturePage().ChipGroupSwitch(), nullptr) << "five chips give temperatures";
    EXPECT_FALSE(TemperaturePage().GroupedByChip());
    EXPECT_TRUE(ChipCaptions().empty());
    ASSERT_TRUE(player.Run(ReadScript("group-by-chip.play"), fs::current_path()));
    EXPECT_TRUE(TemperaturePage().GroupedByChip());
    EXPECT_EQ(ChipCaptions(), chips);
    // Every row lies below its own chip's caption, and the column ends with the last row.
    EXPECT_TRUE(TemperaturePage().RowArea().Overflows());
    EXPECT_EQ(TemperaturePage().RowArea().FirstRow(), TemperaturePage().RowArea().LastFirstRow());
    player.Stop();
  }
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("group-by-chip-restarted.play"), fs::current_path()));
    EXPECT_TRUE(TemperaturePage().GroupedByChip());
    EXPECT_EQ(ChipCaptions(), chips);
    // The fan page's choice is its own.
    EXPECT_FALSE(Sensors().InfoPanel()->Page(WdgInfoPanel::kFanPage).GroupedByChip());
    TemperaturePage().GroupByChip(false);
    EXPECT_TRUE(ChipCaptions().empty());
    player.Stop();
  }
}

// kelvaned drives the fake machine's outputs: the Super I/O chip's pwm1 is configured as the CPU
// fan, its six other headers are chassis fans by the daemon's own rule, the GPU's fan is another
// fan. The cover level gets one spot per CPU and chassis fan, named as the service names them.
TEST(AmdDesktopFans, EachFanOfTheServiceHasASpotAndSettingOpensThatFan) {
  USE_MACHINE("amd-desktop");
  kelvaned::testing::DaemonHarness daemon;
  std::ofstream(daemon.Log().parent_path() / "kelvaned.conf")
      << "[control nct6798-isa-0290/pwm1]\nrole = cpu\n";
  daemon.StartDaemon({"--backend", "hwmon"});
  setenv("KELVANE_FAN_SERVICE", "daemon", 1);
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("amd-desktop-fans.play"), fs::current_path()));
  const std::vector<GenericFanSpot>& spots = CoverFans().GenericSpots();
  ASSERT_EQ(CoverFans().FanSpotCount(), 7) << "the CPU fan and six chassis fans";
  ASSERT_EQ(spots.size(), 7u);
  EXPECT_EQ(spots[0].role, sensorroles::SensorRole::CpuFan);
  for (int header = 1; header <= 6; ++header) {
    const GenericFanSpot& spot = spots[static_cast<std::size_t>(header)];
    EXPECT_EQ(spot.role, sensorroles::SensorRole::ChassisFan) << header;
    EXPECT_EQ(spot.centre.x, sensorroles::GenericChassisFanHeader(header).x) << header;
  }
  // The script hovers the third chassis header: the hint shows the service's name of its fan.
  const FanService& service = MainForm()->GetDirector().Service();
  const UnicodeString thirdChassisFan = service.DisplayName(spots[3].control);
  EXPECT_FALSE(thirdChassisFan.empty());
  EXPECT_TRUE(CoverFans().Hint().Visible());
  EXPECT_EQ(Text(CoverFans().Hint().TextLabel().Caption()), Text(thirdChassisFan));

  ASSERT_TRUE(player.Run(ReadScript("amd-desktop-fans-setting.play"), fs::current_path()));
  ASSERT_TRUE(FanScene().IsShown()) << "Setting opened the fan control scene";
  EXPECT_EQ(FanScene().FanGroup(), kChassisFanGroup);
  EXPECT_EQ(FanScene().FanList().ItemIndex(), 2);
  EXPECT_EQ(FanScene().ControlIndex(), spots[3].control);
  // The daemon's default source for a chassis fan is the CPU's temperature, Tctl, not the first
  // temperature (the GPU's edge): the fixed profile shows it linked, and only it.
  ASSERT_TRUE(FanScene().Connector(0).IsLinked());
  EXPECT_EQ(
      dali::TempSensor::Instance().Name(static_cast<unsigned>(FanScene().Connector(0).Source())),
      "Tctl");
  EXPECT_FALSE(FanScene().Connector(1).IsLinked());
  gs::WdgComboBox& fanList = FanScene().FanList();
  ASSERT_TRUE(fanList.DroppedDown()) << "the script opened the fan list";
  EXPECT_EQ(fanList.Items().Count(), 6);
  EXPECT_FALSE(fanList.List().ScrollBar().Visible()) << "six fans fit";

  // The fan setup's placement moves a fan: the third chassis fan placed on the pump header as a
  // pump has the pump's spot the next time the fan level shows.
  const int pumpControl = spots[3].control;
  ASSERT_EQ(daemon.Ctl({"place", core::Utf16ToUtf8(thirdChassisFan), "PUMP", "pump"}).status, 0);
  MainForm()->GetDirector().ShowSensors();
  platform::Clock::Settle();
  const std::vector<GenericFanSpot>& moved = CoverFans().GenericSpots();
  const auto pump = std::find_if(moved.begin(), moved.end(), [&](const GenericFanSpot& spot) {
    return spot.role == sensorroles::SensorRole::Pump;
  });
  ASSERT_NE(pump, moved.end()) << "a pump's spot";
  EXPECT_EQ(pump->control, pumpControl);
  EXPECT_EQ(pump->centre.x, sensorroles::GenericBoardSpot(sensorroles::SensorRole::Pump).x);
  EXPECT_EQ(CoverFans().FanSpotCount(), 7) << "the fan left its chassis header for the pump's";
  player.Stop();
  setenv("KELVANE_FAN_SERVICE", "local", 1);
}

TEST(Intel44, CpuSocketShowsThePackageAndEveryRoleFindsItsSensor) {
  USE_MACHINE("intel-44");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("intel-44.play"), fs::current_path()));
  EXPECT_EQ(dali::TempSensor::Instance().Count(), 44);
  // The chipset's bare "temp1" is known by its chip, pch_cometlake.
  const std::vector<std::string> expected = {"Package id 0", "SYSTIN", "AUXTIN0",
                                             "temp1 \xC2\xB7 pch_cometlake0",
                                             "Composite \xC2\xB7 nvme1"};
  ASSERT_EQ(TemperatureLevel().HotSpotCount(), 5) << "CPU, board, VRM, chipset, M.2";
  for (int spot = 0; spot < 5; ++spot) EXPECT_EQ(SpotSensorName(spot), expected[spot]) << spot;
  EXPECT_EQ(dali::TempSensor::Instance().Identity(
                static_cast<unsigned>(TemperatureLevel().SpotSensor(3))),
            "pch_cometlake-pci-0090/temp1");
  EXPECT_EQ(Text(Sensors().BoardNameLabel()->Caption()), "Tessera Computing TX-W790 Workstation");
  player.Stop();
}

// The window position of `widget`'s middle: each parent shows its content from its scroll offset.
TPoint WindowMiddleOf(const gs::GsWidget& widget) {
  TPoint at{widget.Width() / 2, widget.Height() / 2};
  for (const gs::GsWidget* w = &widget; w != nullptr; w = w->Parent()) {
    at.X += w->Left();
    at.Y += w->Top();
    if (w->Parent() != nullptr) {
      at.X -= w->Parent()->ScrollOffset().X;
      at.Y -= w->Parent()->ScrollOffset().Y;
    }
  }
  return at;
}

std::string Line(const char* command, TPoint at, const char* rest = "") {
  return std::string(command) + " " + std::to_string(at.X) + " " + std::to_string(at.Y) + rest +
         "\n";
}

// The sensor choice with 44 entries: its bar shows, dragging the thumb to the end brings the
// last sensor into view, and a click there picks it.
TEST(Intel44, TheSensorChoiceScrollsWithItsBarToTheLastSensor) {
  USE_MACHINE("intel-44");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("intel-44-choice.play"), fs::current_path()));
  gs::WdgComboBox& choice = TemperatureLevel().TempInformation().SensorChoice();
  ASSERT_TRUE(choice.DroppedDown());
  gs::WdgListBox& list = choice.List();
  ASSERT_EQ(list.Items().Count(), 44);
  ASSERT_TRUE(list.ScrollBar().Visible()) << "44 sensors do not fit";
  const int shown = TemperatureLevel().SpotSensor(0);
  EXPECT_LE(list.TopIndex(), shown);
  EXPECT_LE(list.ItemRect(shown).Bottom, list.Height()) << "the sensor shown now is in view";

  // The thumb sits where the layout put it: the drag goes by its window position.
  const TPoint thumb = WindowMiddleOf(list.ScrollBar().Thumb());
  const TPoint below{thumb.X, thumb.Y + 200};
  auto script = play::ParseScript(Line("press", thumb, " left") + Line("move", below) +
                                  Line("release", below, " left") + "wait 100\n" +
                                  "shot intel-44-choice-02-at-the-end.png\n");
  ASSERT_TRUE(std::holds_alternative<play::Script>(script));
  ASSERT_TRUE(player.Run(std::get<play::Script>(script), fs::current_path()));
  ASSERT_TRUE(choice.DroppedDown()) << "dragging the bar keeps the list open";
  EXPECT_EQ(list.TopIndex(), list.LastTopIndex());
  const TRect last = list.ItemRect(43);
  EXPECT_LE(last.Bottom, list.Height()) << "the last sensor is in view";

  TPoint lastItem = WindowMiddleOf(list);
  lastItem.Y += (last.Top + last.Bottom) / 2 - list.Height() / 2;
  lastItem.X = lastItem.X - list.Width() / 2 + last.Left + 10;
  auto pick =
      play::ParseScript(Line("click", lastItem) + "wait 1500\n" +
                        "shot intel-44-choice-03-last-sensor-chosen.png\nexpect-no-message\n");
  ASSERT_TRUE(std::holds_alternative<play::Script>(pick));
  ASSERT_TRUE(player.Run(std::get<play::Script>(pick), fs::current_path()));
  EXPECT_FALSE(choice.DroppedDown());
  EXPECT_EQ(TemperatureLevel().SpotSensor(0), 43);
  player.Stop();
}

TEST(Intel44, EveryPageAndTheTemperatureListScrollToTheirEnds) {
  USE_MACHINE("intel-44");
  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  const int lastSensor = temperatures.Count() - 1;
  play::ScenarioPlayer player(std::cout);
  player.Start();
  WdgSensorPage& temperaturePage = ReadoutPage(WdgInfoPanel::kTemperaturePage);
  const gs::WdgScrollArea& temperatureRows = temperaturePage.RowArea();

  ASSERT_TRUE(player.Run(ReadScript("intel-44-temperatures-wheel.play"), fs::current_path()));
  ASSERT_EQ(static_cast<int>(temperaturePage.Rows().size()), temperatures.Count());
  ASSERT_TRUE(temperatureRows.Overflows());
  EXPECT_EQ(temperatureRows.FirstRow(), 3 * temperatureRows.RowsPerNotch);

  ASSERT_TRUE(player.Run(ReadScript("intel-44-temperatures-end.play"), fs::current_path()));
  const int endRow = temperatureRows.LastFirstRow();
  EXPECT_EQ(endRow, 44 - 12) << "twelve whole rows in view";
  EXPECT_EQ(temperatureRows.FirstRow(), endRow) << "the thumb was dragged to the track's end";
  EXPECT_TRUE(LastRowInView(temperaturePage));
  EXPECT_EQ(Text(temperaturePage.Rows().back()->NameLabel().Caption()),
            temperatures.Name(static_cast<unsigned>(lastSensor)));

  // The last row's alert switch goes off, for its own sensor, and a refresh tick keeps the place.
  ASSERT_EQ(temperatures.AlertEnabled(static_cast<unsigned>(lastSensor)), 1);
  ASSERT_TRUE(player.Run(ReadScript("intel-44-temperatures-refresh.play"), fs::current_path()));
  EXPECT_EQ(temperatures.AlertEnabled(static_cast<unsigned>(lastSensor)), 0);
  EXPECT_FALSE(temperaturePage.Rows().back()->AlertBox().IsChecked());
  EXPECT_EQ(temperatures.AlertEnabled(static_cast<unsigned>(lastSensor - 1)), 1);
  EXPECT_EQ(temperatureRows.FirstRow(), endRow);
  EXPECT_TRUE(LastRowInView(temperaturePage));

  // The voltages scroll to their end, the fans fit, and the temperatures are still at their end.
  ASSERT_TRUE(player.Run(ReadScript("intel-44-pages.play"), fs::current_path()));
  const WdgSensorPage& voltagePage = ReadoutPage(WdgInfoPanel::kVoltagePage);
  EXPECT_TRUE(voltagePage.RowArea().Overflows());
  EXPECT_EQ(voltagePage.RowArea().FirstRow(), voltagePage.RowArea().LastFirstRow());
  EXPECT_TRUE(LastRowInView(voltagePage));
  EXPECT_FALSE(ReadoutPage(WdgInfoPanel::kFanPage).RowArea().Overflows());
  EXPECT_TRUE(LastRowInView(ReadoutPage(WdgInfoPanel::kFanPage)));
  EXPECT_EQ(&Sensors().InfoPanel()->CurrentPage(), &temperaturePage);
  EXPECT_EQ(temperatureRows.FirstRow(), endRow);
  EXPECT_TRUE(LastRowInView(temperaturePage));

  // The fan control scene's temperature list, scrolled to its end, shows its last source and
  // not its first.
  ASSERT_TRUE(player.Run(ReadScript("intel-44-fan-control-list.play"), fs::current_path()));
  ASSERT_TRUE(FanScene().IsShown()) << "the script went on to the fan control scene";
  const std::vector<WdgTempItem*>& sources = FanScene().TempItems();
  ASSERT_EQ(static_cast<int>(sources.size()), temperatures.Count());
  EXPECT_TRUE(sources.back()->Visible());
  EXPECT_FALSE(sources.front()->Visible());
  EXPECT_EQ(Text(sources.back()->Name()), temperatures.Name(static_cast<unsigned>(lastSensor)));
  player.Stop();
}

TEST(NoChips, BothScenesSayWhatToDoInsteadOfShowingEmptyPages) {
  USE_MACHINE("no-chips");
  // The fan control service is kelvaned on its hwmon backend, on a private bus: it finds no
  // pwm output.
  kelvaned::testing::DaemonHarness daemon;
  daemon.StartDaemon({"--backend", "hwmon"});
  setenv("KELVANE_FAN_SERVICE", "daemon", 1);
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("no-chips.play"), fs::current_path()));
  ASSERT_NE(Sensors().NoChipsNotice(), nullptr);
  const std::string advice = Text(Sensors().NoChipsNotice()->Body());
  for (const char* step : {"sensors-detect", "modprobe", "acpi_enforce_resources=lax"})
    EXPECT_NE(advice.find(step), std::string::npos) << step;
  EXPECT_EQ(TemperatureLevel().HotSpotCount(), 0);
  EXPECT_EQ(CoverFans().FanSpotCount(), 1) << "the CPU fan's spot, the way to the fan control";
  ASSERT_TRUE(FanScene().IsShown()) << "the CPU fan's Setting led to the fan control scene";
  ASSERT_NE(FanScene().NothingToControlNotice(), nullptr);
  EXPECT_TRUE(FanScene().NothingToControlNotice()->Visible());
  EXPECT_NE(Text(FanScene().NothingToControlNotice()->Body()).find("No pwm outputs found"),
            std::string::npos);
  player.Stop();
}

int TemperatureNamed(const std::string& name) {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  for (int i = 0; i < sensors.Count(); ++i)
    if (sensors.Name(static_cast<unsigned>(i)) == name) return i;
  ADD_FAILURE() << "no temperature " << name;
  return 0;
}

dali::ReadingStatus StatusOf(const std::string& name) {
  return dali::TempSensor::Instance().Status(static_cast<unsigned>(TemperatureNamed(name)));
}

TEST(Failing, ASensorFailingFromTheStartOrLaterKeepsItsRowSaysWhyAndRecovers) {
  USE_MACHINE("failing");
  const kelvane::fixtures::HwmonFixture machine = *kelvane::fixtures::FindFixture("failing");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  const std::size_t rows = TemperaturePage().Rows().size();
  ASSERT_TRUE(player.Run(ReadScript("failing-start.play"), fs::current_path()));
  EXPECT_EQ(StatusOf("AUXTIN0"), dali::ReadingStatus::Failed);
  EXPECT_EQ(SpotSensorName(2), "AUXTIN0") << "the VRM spot";
  EXPECT_NE(Text(TemperatureLevel().TempInformation().StatusLabel().Caption()), "");
  const std::string drive = "Sensor 1 \xC2\xB7 nvme1";
  EXPECT_EQ(StatusOf(drive), dali::ReadingStatus::Ok);

  kelvane::fixtures::FailLater(machine);
  ASSERT_TRUE(player.Run(ReadScript("failing-later.play"), fs::current_path()));
  EXPECT_EQ(StatusOf(drive), dali::ReadingStatus::Failed);
  EXPECT_EQ(TemperaturePage().Rows().size(), rows) << "every row keeps its place";

  kelvane::fixtures::Recover(machine);
  ASSERT_TRUE(player.Run(ReadScript("failing-recovered.play"), fs::current_path()));
  EXPECT_EQ(StatusOf(drive), dali::ReadingStatus::Ok);
  EXPECT_EQ(StatusOf("AUXTIN0"), dali::ReadingStatus::Failed);
  player.Stop();
}

TEST(OverLimits, AValueOutsideItsLimitsWarnsWithoutAnAlarmFile) {
  USE_MACHINE("over-limits");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("over-limits.play"), fs::current_path()));
  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  EXPECT_NE(temperatures.Warning(static_cast<unsigned>(TemperatureNamed("SYSTIN"))), 0);
  EXPECT_EQ(temperatures.Warning(static_cast<unsigned>(TemperatureNamed("CPUTIN"))), 0);
  EXPECT_TRUE(TemperatureLevel().HotSpot(1).IsChecked()) << "the board spot, on SYSTIN, is red";
  // The voltage page, shown before any refresh tick: the voltage under its minimum is red from
  // the start, and only that one.
  const auto expectRedRowsOnly = [](int page, const std::string& red) {
    for (WdgSensor* row : Sensors().InfoPanel()->Page(page).Rows())
      EXPECT_EQ(row->ShownColour() == kLedRed, Text(row->NameLabel().Caption()) == red)
          << Text(row->NameLabel().Caption());
  };
  expectRedRowsOnly(WdgInfoPanel::kVoltagePage, "in2");
  ASSERT_TRUE(player.Run(ReadScript("over-limits-fans.play"), fs::current_path()));
  expectRedRowsOnly(WdgInfoPanel::kFanPage, "fan3");
  player.Stop();
}

}  // namespace
