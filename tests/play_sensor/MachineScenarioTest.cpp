// The sensor scene on real-looking machines: the program reads fake chips through libsensors
// (QUILLMON_SOURCE=sensors) on a tmpfs over /sys/class in this process's private mount
// namespace, with the board's DMI names beside them. Each machine runs in its own process (the
// CTest entries filter by suite); the frames land in the working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DaemonHarness.h"
#include "HwmonFixtures.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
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
#include "scenes/sensor/HotSpotChoices.h"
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

std::string Text(const UnicodeString& text) { return platform::Utf16ToUtf8(text); }

std::string SpotSensorName(int spot) {
  return dali::TempSensor::Instance().Name(
      static_cast<unsigned>(TemperatureLevel().SpotSensor(spot)));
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
              "Composite \xC2\xB7 nvme0");
    // Kept by identity, which stays when other drives come and go and the names shift.
    EXPECT_EQ(HotSpotChoices().Chosen("CPU"),
              dali::TempSensor::Instance().Identity(static_cast<unsigned>(chosen)));
    EXPECT_NE(HotSpotChoices().Chosen("CPU").find("nvme-pci-"), std::string::npos);
    player.Stop();
  }
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("reassign-restarted.play"), fs::current_path()));
    EXPECT_EQ(TemperatureLevel().SpotSensor(0), chosen);
    EXPECT_EQ(Text(TemperatureLevel().Information().TitleLabel().Caption()),
              "CPU: Composite \xC2\xB7 nvme0");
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
