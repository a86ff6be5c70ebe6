// The fan control scene end to end through the scenario player: one script picks a fan and the
// user profile, drags a curve point, links a weight and applies; the program then ends and starts
// again on the same demo world, and a second script finds what was applied. The frames the
// scripts shoot land in the test's working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoWorldEnvironment.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "ScenarioScriptFile.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "gui/lists/WdgComboBox.h"
#include "platform/Automation.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/WdgCoordinate.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChassisFan2 = 2;

play::Script ReadScript(const char* name) {
  return kelvane::test::ReadScenarioScript(KELVANE_SCRIPT_DIR, name);
}

FanControlScene& FanScene() {
  return static_cast<FanControlScene&>(
      MainForm()->GetDirector().SceneAt(Director::kFanControlScene));
}

class FanScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::Clock::UseVirtualTime();
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    world = fs::temp_directory_path() / ("kelvane-fan-scenario-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKB", world));
  }
  static void TearDownTestSuite() { fs::remove_all(world); }

  static inline fs::path world;
};

TEST_F(FanScenarioTest, AppliedCurveWeightsAndProfileSurviveARestart) {
  std::vector<CurvePoint> applied;
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("fan-apply.play"), fs::current_path()));
    ASSERT_FALSE(player.ProgramClosed());
    FanControlScene& scene = FanScene();
    ASSERT_EQ(scene.ControlIndex(), kChassisFan2);
    ASSERT_EQ(scene.ProfileList().ItemIndex(), kUserProfile);
    EXPECT_FALSE(scene.ApplyButton().Enabled()) << "the script's Apply went through";
    applied = scene.Chart().Points();
    EXPECT_NE(applied[1], (CurvePoint{60, 153})) << "the script dragged point 1";
    player.Stop();
  }
  {
    play::ScenarioPlayer player(std::cout);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("fan-after-restart.play"), fs::current_path()));
    FanControlScene& scene = FanScene();
    ASSERT_TRUE(scene.IsShown());
    EXPECT_EQ(scene.ControlIndex(), kChassisFan2);
    EXPECT_EQ(scene.ProfileList().ItemIndex(), kUserProfile);
    EXPECT_EQ(scene.Chart().Points(), applied);
    EXPECT_EQ(scene.Connector(0).Source(), 3);
    EXPECT_EQ(scene.Connector(0).Weight(), 100);
    EXPECT_EQ(scene.Weights()[3], 100u);
    EXPECT_EQ(scene.Weights()[0], 0u);
    player.Stop();
  }
}

}  // namespace
