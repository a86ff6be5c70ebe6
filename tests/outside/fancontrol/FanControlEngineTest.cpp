/*
 * Tests FanControlEngine on a state file in a per-process temporary folder. Two engines on one
 * file see each other's saved changes, and each of the seven controls gets a role from its fan
 * name. An unreadable file stays byte for byte until a successful save replaces it. Refused
 * changes never create the file.
 */
#include "outside/fancontrol/engine/FanControlEngine.h"

#include "core/support/AtomicFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fancontrol {
namespace {

namespace fs = std::filesystem;

class FanControlEngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at once apart; TearDown
    // removes the folder.
    folder = fs::temp_directory_path() / ("kelvane-fancontrol-engine-" + std::to_string(getpid()));
    fs::create_directories(folder);
    stateFile = folder / "fancontrol.state";
  }
  void TearDown() override { fs::remove_all(folder); }

  std::string FileText() const {
    // Reads at most 1 << 20 bytes (1 MiB); a failed read, such as a missing file, yields an empty
    // string.
    auto text = core::ReadWholeFile(stateFile, 1 << 20);
    return text ? text.Value() : "";
  }

  fs::path folder;
  fs::path stateFile;
};

TEST_F(FanControlEngineTest, ChangesOfOneEngineReachAnother) {
  FanControlEngine first(stateFile);
  FanControlEngine second(stateFile);
  // Both engines exist before either saves. The restarted engine must see both changes, and first
  // must see second's rename.
  ASSERT_TRUE(first.ApplyProfile(2, 4));
  // The second engine saves its own change on top of the first one's.
  ASSERT_TRUE(second.SetDisplayName(0, "Radiator"));
  FanControlEngine restarted(stateFile);
  EXPECT_EQ(restarted.Control(2).Value().activeProfile, 4u);
  EXPECT_EQ(restarted.Control(0).Value().displayName, "Radiator");
  EXPECT_EQ(first.Control(0).Value().displayName, "Radiator");
}

// The engine names the board's fans as the daemon's simulated board does, and the one role rule
// gives both the same groups: the CPU fan, four chassis fans, two others.
TEST_F(FanControlEngineTest, RolesFollowTheFansNames) {
  FanControlEngine engine(stateFile);
  const ControlRole expected[] = {ControlRole::Cpu,     ControlRole::Chassis, ControlRole::Chassis,
                                  ControlRole::Chassis, ControlRole::Chassis, ControlRole::Other,
                                  ControlRole::Other};
  ASSERT_EQ(engine.ControlCount(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    ASSERT_TRUE(engine.Role(i)) << i;
    EXPECT_EQ(engine.Role(i).Value(), expected[i]) << engine.Control(i).Value().name;
  }
  // One past the last control is refused.
  EXPECT_FALSE(engine.Role(std::size(expected)));
}

TEST_F(FanControlEngineTest, UnreadableFileIsKeptUntilSomethingIsSaved) {
  // This text has no "end" line, so it is cut short. The engine warns, starts control 0 from the
  // defaults, and leaves the file as it found it.
  const std::string garbage =
      "fancontrol-state 1\ncontrol 0 display \"Pump\" profile 4 ecmode 1 fanstop 0\n";
  { std::ofstream(stateFile) << garbage; }
  testing::internal::CaptureStderr();
  FanControlEngine engine(stateFile);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cut short"), std::string::npos) << said;
  EXPECT_EQ(engine.Control(0).Value(), DefaultState().controls[0]);
  EXPECT_EQ(FileText(), garbage);

  // The first successful save writes the file anew, and a later engine reads the change back.
  ASSERT_TRUE(engine.SetEcMode(1, 1));
  FanControlEngine restarted(stateFile);
  EXPECT_EQ(restarted.Control(1).Value().ecMode, 1);
}

TEST_F(FanControlEngineTest, RefusedChangesWriteNothing) {
  FanControlEngine engine(stateFile);
  // In order, each call is refused: a two-point curve, a duty of 256, profile 5, EC mode 2, a
  // weight of 101, a 300-character name, and a control index of 7. The error for that last one
  // names the range 0..6. None of these may create the state file.
  EXPECT_FALSE(engine.SaveUserCurve(0, {{10, 20}, {30, 40}}));
  EXPECT_FALSE(engine.SaveUserCurve(0, {{10, 20}, {30, 40}, {50, 256}}));
  EXPECT_FALSE(engine.ApplyProfile(0, 5));
  EXPECT_FALSE(engine.SetEcMode(0, 2));
  EXPECT_FALSE(engine.SaveWeights(0, {101}));
  EXPECT_FALSE(engine.SetDisplayName(0, std::string(300, 'x')));
  auto missing = engine.ApplyProfile(7, 0);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.Error(), "no control 7 (0..6)");
  EXPECT_FALSE(fs::exists(stateFile));
}

}  // namespace
}  // namespace fancontrol
