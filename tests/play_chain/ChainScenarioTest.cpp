// The window's Apply reaching the fans, through the whole demo chain: the program runs in the
// scenario player as the client of kelvaned on the private bus; a script applies "Full Speed" to a
// chassis fan; the daemon's output duty and the simulated fan's rpm rise (read with kelvanectl),
// and so does what the program reads for that fan's read-out on its later refresh ticks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <thread>

#include "demo/DemoChain.h"
#include "DemoWorldEnvironment.h"
#include "ScenarioPlayer.h"
#include "ScenarioScript.h"
#include "ScenarioScriptFile.h"
#include "app/Director.h"
#include "app/MainForm.h"
#include "hw/FanSensor.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kChassisFan = "Chassis Fan 2";

play::Script ReadScript(const char* name) {
  return kelvane::test::ReadScenarioScript(KELVANE_SCRIPT_DIR, name);
}

play::Script Wait(int milliseconds) {
  play::Script script;
  script.lines.push_back({1, play::WaitCommand{milliseconds}});
  return script;
}

struct ControlReading {
  int dutyPercent = -1;
  double rpm = -1;
};

// The control's line of `kelvanectl controls`: "<identity>  <name>  profile N  D%  R rpm  ...".
ControlReading DaemonReading(const std::string& control) {
  FILE* pipe = popen(KELVANE_BIN_DIR "/kelvanectl controls 2>&1", "r");
  std::string output;
  char buffer[4096];
  for (std::size_t size; (size = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    output.append(buffer, size);
  pclose(pipe);
  std::istringstream lines(output);
  const std::regex figures(R"(\s(\d+)%\s+([0-9.]+) rpm)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (line.find(control) != std::string::npos && std::regex_search(line, match, figures))
      return {std::stoi(match[1]), std::stod(match[2])};
  }
  ADD_FAILURE() << "no line for " << control << " in:\n" << output;
  return {};
}

// What the program reads for the fan's read-out: the fan sensor of that name.
double ProgramFanReading(const std::string& fan) {
  dali::FanSensor& fans = dali::FanSensor::Instance();
  for (int index = 0; index < fans.Count(); ++index)
    if (fans.Name(static_cast<unsigned>(index)) == fan)
      return fans.Value(static_cast<unsigned>(index));
  ADD_FAILURE() << "the program has no fan named " << fan;
  return -1;
}

class ChainScenarioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("KELVANE_HEADLESS", "1", 1);
    platform::SetProgramFolder(KELVANE_BIN_DIR);
    folder = fs::temp_directory_path() / ("kelvane-chain-scenario-" + std::to_string(getpid()));
    ASSERT_TRUE(kelvane::test::UseDemoWorld("VANTARA VKB", folder));
    auto started = kelvane::demo::DemoChain::Start(folder / "world");
    ASSERT_TRUE(started.chain) << started.error;
    chain = std::move(started.chain);
    chain->ExportEnvironment();
    platform::Clock::UseVirtualTime();
  }
  static void TearDownTestSuite() {
    if (chain) {
      EXPECT_TRUE(chain->Stop()) << "kelvaned did not end cleanly";
    }
    chain.reset();
    fs::remove_all(folder);
  }

  static inline fs::path folder;
  static inline std::unique_ptr<kelvane::demo::DemoChain> chain;
};

TEST_F(ChainScenarioTest, FullSpeedAppliedInTheWindowSpinsTheFanUpAndTheReadOutFollows) {
  ASSERT_TRUE(chain);
  play::ScenarioPlayer player(std::cout, play::OutsideClock::Wall);
  player.Start();
  // The simulated fans spin up from rest when the daemon starts: first let this one settle.
  ControlReading before;
  for (int second = 0; second < 15; ++second) {
    ASSERT_TRUE(player.Run(Wait(1000), fs::current_path()));
    const ControlReading now = DaemonReading(kChassisFan);
    const bool settled = second > 0 && std::abs(now.rpm - before.rpm) <= 20;
    before = now;
    if (settled) break;
  }
  ASSERT_LT(before.dutyPercent, 100);
  ASSERT_TRUE(player.Run(ReadScript("full-speed.play"), fs::current_path()));
  const double shownBefore = ProgramFanReading(kChassisFan);
  EXPECT_NEAR(shownBefore, before.rpm, 50) << "the read-out before the ramp";

  // The daemon ramps the output up at its ramp limit; the fan follows within a few seconds.
  ControlReading after = DaemonReading(kChassisFan);
  for (int second = 0; second < 20 && !(after.dutyPercent == 100 && after.rpm > before.rpm + 500);
       ++second) {
    ASSERT_TRUE(player.Run(Wait(1000), fs::current_path()));
    after = DaemonReading(kChassisFan);
  }
  EXPECT_EQ(after.dutyPercent, 100);
  EXPECT_GT(after.rpm, before.rpm + 500) << "from " << before.rpm << " rpm";

  // The read-outs refresh every three seconds: a later tick shows the faster fan.
  double shownAfter = ProgramFanReading(kChassisFan);
  for (int tick = 0; tick < 3 && shownAfter < shownBefore + 500; ++tick) {
    ASSERT_TRUE(player.Run(Wait(3000), fs::current_path()));
    shownAfter = ProgramFanReading(kChassisFan);
  }
  EXPECT_GT(shownAfter, shownBefore + 500) << "from " << shownBefore << " rpm";
  std::cout << "Full Speed: duty " << before.dutyPercent << "% to " << after.dutyPercent << "%, "
            << before.rpm << " to " << after.rpm << " rpm; the read-out " << shownBefore << " to "
            << shownAfter << " rpm\n";
  player.Stop();
}

}  // namespace
