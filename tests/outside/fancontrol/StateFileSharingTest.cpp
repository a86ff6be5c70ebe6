// The service's state file shared by several programs (the window and a second window, or the
// window and the daemon's tools): every change lands on what the file holds at that moment.
#include "core/support/AtomicFile.h"
#include "outside/fancontrol/engine/FanControlEngine.h"
#include "outside/fancontrol/engine/StateFile.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace fancontrol {
namespace {

using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

TEST(StateFileSharingTest, TwoProgramsRenamingAtOnceKeepEachOthersNames) {
  TemporaryFolder folder;
  const std::filesystem::path stateFile = folder / "fancontrol.state";
  constexpr int kRenames = 60;
  std::vector<pid_t> programs;
  for (std::size_t control = 0; control < 2; ++control) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      FanControlEngine engine(stateFile);
      bool all = true;
      for (int i = 0; i < kRenames; ++i)
        all = static_cast<bool>(engine.SetDisplayName(control, "Fan " + std::to_string(i))) && all;
      ::_exit(all ? 0 : 1);
    }
    programs.push_back(child);
  }
  for (pid_t child : programs) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  FanControlEngine reader(stateFile);
  const std::string last = "Fan " + std::to_string(kRenames - 1);
  EXPECT_EQ(reader.Control(0).Value().displayName, last);
  EXPECT_EQ(reader.Control(1).Value().displayName, last);
}

// A duty of 256 for one fan: the other fans keep their settings, and the next save keeps the
// damaged file as a copy instead of rewriting everything from the defaults.
TEST(StateFileSharingTest, OneBadValueCostsOnlyItsLineAndTheFileIsKept) {
  TemporaryFolder folder;
  const std::filesystem::path stateFile = folder / "fancontrol.state";
  const std::string damaged =
      "fancontrol-state 1\n"
      "control 0 display \"Pump\" profile 4 ecmode 1 fanstop 0\n"
      "curve 1 10 20 40 256 70 200\n"
      "control 2 display \"Top\" profile 3 ecmode 0 fanstop 1\n"
      "end\n";
  WriteFile(stateFile, damaged);
  testing::internal::CaptureStderr();
  FanControlEngine engine(stateFile);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(stateFile.string() + ": line 3: duty must be"), std::string::npos) << said;
  EXPECT_EQ(engine.Control(0).Value().displayName, "Pump");
  EXPECT_EQ(engine.Control(2).Value().activeProfile, 3u);

  ASSERT_TRUE(engine.SetEcMode(1, 1));
  EXPECT_EQ(ReadFile(stateFile.string() + ".corrupt.1"), damaged);
  FanControlEngine restarted(stateFile);
  EXPECT_EQ(restarted.Control(0).Value().displayName, "Pump");
  EXPECT_EQ(restarted.Control(2).Value().activeProfile, 3u);
  EXPECT_EQ(restarted.Control(1).Value().ecMode, 1);
}

TEST(StateFileSharingTest, AStateFileThatCannotBeReadIsNeverWrittenOver) {
  TemporaryFolder folder;
  const std::filesystem::path stateFile = folder / "fancontrol.state";
  std::filesystem::create_directories(stateFile);
  testing::internal::CaptureStderr();
  FanControlEngine engine(stateFile);
  testing::internal::GetCapturedStderr();
  auto saved = engine.SetEcMode(1, 1);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.Error().find(stateFile.string() + ": it is a folder"), std::string::npos)
      << saved.Error();
  EXPECT_TRUE(std::filesystem::is_directory(stateFile));
  EXPECT_EQ(engine.Control(1).Value().ecMode, 0) << "what shows is what is stored";
}

}  // namespace
}  // namespace fancontrol
