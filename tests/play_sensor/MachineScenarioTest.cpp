// The sensor scene on real-looking machines: the program reads fake chips through libsensors
// (QUILLMON_SOURCE=sensors) on a tmpfs over /sys/class in this process's private mount
// namespace, with the board's DMI names beside them. Each machine runs in its own process (the
// CTest entries filter by suite); the frames land in the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "DaemonHarness.h"
#include "HwmonFixtures.h"
#include "ScenarioPlayer.h"
#include "ScenarioScriptFile.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/scroll/WdgScrollArea.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/TempSensor.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/TextConversion.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/sensor/SensorLevel.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgSensor.h"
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

WdgSensorPage& ReadoutPage(int index) { return Sensors().InfoPanel()->Page(index); }

std::string Text(const UnicodeString& text) { return platform::Utf16ToUtf8(text); }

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

TEST(Intel44, CpuSocketShowsThePackageAndEveryRoleFindsItsSensor) {
  USE_MACHINE("intel-44");
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("intel-44.play"), fs::current_path()));
  EXPECT_EQ(dali::TempSensor::Instance().Count(), 44);
  // The program knows its sensors by label only, so the chipset's "temp1" names no role.
  const std::vector<std::string> expected = {"Package id 0", "SYSTIN", "AUXTIN0",
                                             "Composite \xC2\xB7 nvme1"};
  ASSERT_EQ(TemperatureLevel().HotSpotCount(), 4) << "CPU, board, VRM, M.2";
  for (int spot = 0; spot < 4; ++spot) EXPECT_EQ(SpotSensorName(spot), expected[spot]) << spot;
  EXPECT_EQ(Text(Sensors().BoardNameLabel()->Caption()), "Tessera Computing TX-W790 Workstation");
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
  ASSERT_TRUE(FanScene().IsShown()) << "the script went on to the fan control scene";
  ASSERT_NE(FanScene().NothingToControlNotice(), nullptr);
  EXPECT_TRUE(FanScene().NothingToControlNotice()->Visible());
  EXPECT_NE(Text(FanScene().NothingToControlNotice()->Body()).find("No pwm outputs found"),
            std::string::npos);
  player.Stop();
}

}  // namespace
