// The fan setup walked with the scenario player. On the in-process demo world there is no daemon:
// the flow says the fan control service is needed. On the demo chain the setup runs in kelvaned on
// the simulated board (a crossed pair, an empty header, a pump): the header under test glows, the
// results say what was found, the user places fans on the board picture, and the placement holds
// after the window and the daemon start again. Each frame the flow shows whole (no live read-out
// under it) is compared with its reference in reference/; KELVANE_UPDATE_REFERENCES=1 rewrites
// them (look at them before committing). A differing frame leaves a difference picture beside it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "DemoWorldEnvironment.h"
#include "FrameCompare.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "ScenarioScriptFile.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "demo/DemoChain.h"
#include "platform/Clock.h"
#include "platform/Png.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"
#include "scenes/shared/fansetup/FanSetupFlow.h"
#include "scenes/shared/fansetup/WdgHeaderMarker.h"
#include "system/fansetup/FanDaemonBusClient.h"

namespace {

namespace fs = std::filesystem;
using Stage = FanSetupSession::Stage;

play::Script ReadScript(const char* name) {
  return kelvane::test::ReadScenarioScript(KELVANE_SCRIPT_DIR, name);
}

play::Script Wait(int milliseconds) {
  play::Script script;
  script.lines.push_back({1, play::WaitCommand{milliseconds}});
  return script;
}

FanSetupFlow& Flow() { return MainForm()->GetDirector().FanSetup(); }

// The shot `name` (in the working folder) against its reference, forgiving small colour shifts
// and a few changed pixels (the speeds the setup measured may differ by a digit from run to run).
void ExpectMatchesReference(const char* name) {
  const fs::path shot = fs::current_path() / name;
  const fs::path reference = fs::path(KELVANE_REFERENCE_DIR) / name;
  const char* update = std::getenv("KELVANE_UPDATE_REFERENCES");
  if (update != nullptr && std::string(update) == "1") {
    fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
    return;
  }
  TBitmap actual;
  TBitmap expected;
  ASSERT_TRUE(platform::LoadPng(shot, actual)) << shot;
  ASSERT_TRUE(platform::LoadPng(reference, expected)) << "no reference " << reference;
  const x11walk::FrameTolerance tolerance{12, 0.004};
  TBitmap differences;
  const x11walk::FrameComparison comparison =
      x11walk::CompareFrames(actual, expected, tolerance, &differences);
  if (!comparison.Matches(tolerance)) {
    const fs::path diff = fs::current_path() / (fs::path(name).stem().string() + "-diff.png");
    platform::SavePng(diff, differences);
    ADD_FAILURE() << name << ": " << comparison.Describe(tolerance) << "; see " << diff;
  }
}

TEST(FanSetupWithoutDaemon, TheFlowSaysTheFanControlServiceIsNeeded) {
  setenv("KELVANE_HEADLESS", "1", 1);
  platform::Clock::UseVirtualTime();
  platform::SetProgramFolder(KELVANE_BIN_DIR);
  const fs::path folder =
      fs::temp_directory_path() / ("kelvane-fan-setup-alone-" + std::to_string(getpid()));
  ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", folder));
  play::ScenarioPlayer player(std::cout);
  player.Start();
  ASSERT_TRUE(player.Run(ReadScript("setup-without-daemon.play"), fs::current_path()));
  EXPECT_FALSE(Flow().IsOpen()) << "Close closed it";
  EXPECT_EQ(Flow().Session().WhyUnavailable(), FanSetupSession::Unavailability::NoDaemonService);
  ExpectMatchesReference("setup-without-daemon.png");
  player.Stop();
  fs::remove_all(folder);
}

class FanSetupOnTheChain : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    folder = fs::temp_directory_path() / ("kelvane-fan-setup-chain-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKA R2.0", folder));
    platform::Clock::UseVirtualTime();
  }
  static void TearDownTestSuite() { fs::remove_all(folder); }

  // The chain on the world, its daemon ticking fast on a quick board so a whole setup takes
  // seconds, not minutes.
  void StartChain() {
    const fs::path daemonFolder = folder / "world" / "daemon";
    fs::create_directories(daemonFolder);
    std::ofstream(daemonFolder / "kelvaned.conf") << "[daemon]\ntick-ms = 50\nsim-speed = 20\n";
    auto started = kelvane::demo::DemoChain::Start(folder / "world");
    ASSERT_TRUE(started.chain) << started.error;
    chain = std::move(started.chain);
    chain->ExportEnvironment();
  }
  // Lets wall-clock time pass in the player until the flow shows the setup's results.
  bool WaitForResults(play::ScenarioPlayer& player) {
    for (int second = 0; second < 180; ++second) {
      if (Flow().Session().CurrentStage() != Stage::Running) break;
      if (!player.Run(Wait(1000), fs::current_path())) return false;
    }
    return Flow().Session().CurrentStage() == Stage::Results;
  }

  static inline fs::path folder;
  std::unique_ptr<kelvane::demo::DemoChain> chain;
};

const FanSetupSession::Output& OutputNamed(const std::string& name) {
  for (const FanSetupSession::Output& output : Flow().Session().Outputs())
    if (output.name == name) return output;
  throw std::runtime_error("no output named " + name);
}

TEST_F(FanSetupOnTheChain, TheSetupFindsTheFansAndThePlacementHoldsAfterARestart) {
  StartChain();
  {
    play::ScenarioPlayer player(std::cout, play::OutsideClock::Wall);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("setup-start.play"), fs::current_path()));
    ASSERT_TRUE(Flow().IsOpen());
    ASSERT_EQ(Flow().Session().CurrentStage(), Stage::Running) << Flow().Session().Why();
    ExpectMatchesReference("setup-ready.png");
    ASSERT_TRUE(WaitForResults(player)) << Flow().Session().Why();
    EXPECT_TRUE(Flow().Session().Why().empty()) << "ran to its end: " << Flow().Session().Why();

    // What the simulated board has: a crossed pair, an empty header, a pump that never stops.
    EXPECT_EQ(OutputNamed("Chassis Fan 3").setup.fans,
              std::vector<std::string>{"kelvsim-isa-0290/fan5"});
    EXPECT_EQ(OutputNamed("Chassis Fan 4").setup.fans,
              std::vector<std::string>{"kelvsim-isa-0290/fan4"});
    EXPECT_TRUE(OutputNamed("Assistant Fan 1").NotConnected());
    EXPECT_TRUE(OutputNamed("CPU Fan").setup.Calibrated());

    ASSERT_TRUE(player.Run(ReadScript("setup-place.play"), fs::current_path()));
    EXPECT_FALSE(Flow().Session().HasChanges()) << "Save stored every change";
    EXPECT_EQ(OutputNamed("Assistant Fan 2").setup.header, "PUMP");
    EXPECT_EQ(OutputNamed("Assistant Fan 2").setup.purpose, fansetup::FanPurpose::Pump);
    EXPECT_EQ(OutputNamed("Chassis Fan 4").setup.header, "CHA3");
    EXPECT_EQ(OutputNamed("Assistant Fan 1").setup.header, "") << "a role needs a header";
    ExpectMatchesReference("setup-saved.png");
    player.Stop();
  }
  // The daemon starts again on its state, and so does the window.
  ASSERT_TRUE(chain->Stop());
  chain.reset();
  StartChain();
  fansetup::FanDaemonBusClient daemon;
  const auto kept = daemon.ListFanSetup();
  ASSERT_TRUE(kept) << kept.Error();
  {
    play::ScenarioPlayer player(std::cout, play::OutsideClock::Wall);
    player.Start();
    ASSERT_TRUE(player.Run(ReadScript("setup-reopen.play"), fs::current_path()));
    ASSERT_EQ(Flow().Session().CurrentStage(), Stage::Results);
    EXPECT_EQ(OutputNamed("Assistant Fan 2").header, "PUMP");
    EXPECT_EQ(OutputNamed("Chassis Fan 4").header, "CHA3");
    for (WdgHeaderMarker* marker : Flow().Markers()) {
      if (Flow().Session().Headers()[static_cast<std::size_t>(marker->Index())].name == "PUMP") {
        EXPECT_EQ(marker->Note(), u"Assistant Fan 2");
      }
    }
    ExpectMatchesReference("setup-reopened.png");
    player.Stop();
  }
  EXPECT_TRUE(chain->Stop());
}

}  // namespace
