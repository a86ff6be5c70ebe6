// The fourth levels through the scenario player: a script changes and applies the board's
// setting by clicks alone, and the test then finds the result where the program wrote it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "DemoWorldEnvironment.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "ScenarioScriptFile.h"
#include "hw/BiosGroupReader.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

play::Script ReadScript(const char* name) {
  return kelvane::test::ReadScenarioScript(KELVANE_SCRIPT_DIR, name);
}

class FourthLevelScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
  }
  void TearDown() override { fs::remove_all(world); }

  // Runs the script on a fresh demo world of its board; false when a line failed.
  bool RunOnFreshWorld(const char* scriptName) {
    const play::Script script = ReadScript(scriptName);
    if (!script.board) {
      ADD_FAILURE() << scriptName << " names no board";
      return false;
    }
    world = fs::temp_directory_path() / ("kelvane-fourth-level-play-" + std::to_string(getpid()));
    if (const auto used = kelvane::test::UseDemoWorld(*script.board, world); !used) {
      ADD_FAILURE() << used.message();
      return false;
    }
    player = std::make_unique<play::ScenarioPlayer>(std::cout);
    player->Start();
    return player->Run(script, fs::current_path());
  }

  fs::path world;
  std::unique_ptr<play::ScenarioPlayer> player;
};

TEST_F(FourthLevelScenarioTest, FanOvertimeChosenAndAppliedReachesTheFirmware) {
  ASSERT_TRUE(RunOnFreshWorld("fan-overtime.play"));
  // Three steps from "Disabled": "5 Minutes", option 3.
  BiosGroupReader reader;
  ASSERT_TRUE(reader.Open(4));
  int option = -1;
  for (; !reader.IsDone(); reader.Next()) {
    if ((reader.ItemId() & 0xFFFF) != 36) continue;
    std::int32_t value = -1;
    if (reader.CreateItem()->Get(&value)) option = value;
    break;
  }
  reader.Close();
  EXPECT_EQ(option, 3);
  player->Stop();
}

TEST_F(FourthLevelScenarioTest, ThirdFanUserDutyAppliedReachesTheService) {
  ASSERT_TRUE(RunOnFreshWorld("third-fan.play"));
  const platform::OleObject control =
      platform::CreateOleObject(u"NorvikFanControlService.FanControlManager")
          .GetObject("Controls")
          .GetObject("Item", {2});
  EXPECT_EQ(control.Get("StartupProfileIndex").ToInt(), 4);
  // The thumb went from 91% down 60 of its 104 pixels: 56%, a flat curve of 142.
  const platform::OleObject curve =
      control.GetObject("Profiles").GetObject("Item", {4}).GetObject("FanCurve");
  std::vector<std::pair<int, int>> points;
  for (int i = 0; i < curve.Get("Count").ToInt(); ++i) {
    const platform::OleObject point = curve.GetObject("Item", {i});
    points.emplace_back(point.Get("Temperature").ToInt(), point.Get("Speed").ToInt());
  }
  EXPECT_EQ(points, (std::vector<std::pair<int, int>>{{0, 142}, {50, 142}, {100, 142}}));
  player->Stop();
}

}  // namespace
