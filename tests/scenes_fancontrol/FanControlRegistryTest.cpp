// The per-fan switches in the registry store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Registry.h"
#include "scenes/fancontrol/FanControlRegistry.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own store file in the temp folder, named by process id and test name. It is
// removed before and after the test, so neither runs nor tests see each other's values.
class FanControlRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = fs::temp_directory_path() /
            ("kelvane-fan-registry-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove(store);
  }
  void TearDown() override { fs::remove(store); }

  // Writes an integer straight under the key the switches read, bypassing FanControlRegistry, so a
  // test can check how raw values read back.
  void WriteRaw(const char16_t* name, int value) {
    platform::TRegistry registry(store);
    ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\", true));
    ASSERT_TRUE(registry.WriteInteger(name, value));
  }

  fs::path store;
};

TEST_F(FanControlRegistryTest, SwitchesStartFalseAndKeepWhatIsWrittenPerControl) {
  const FanControlRegistry switches(store);
  EXPECT_FALSE(switches.ReadStopSetting(2));
  EXPECT_FALSE(switches.ReadFanOffSelected(5));
  EXPECT_FALSE(fs::exists(store)) << "reading must not create the key";

  // A write that succeeds returns an empty string. After it, only the written control's switch
  // changes: control 3 and the other switch of control 2 still read false.
  EXPECT_EQ(switches.WriteStopSetting(2, true), "");
  EXPECT_EQ(switches.WriteFanOffSelected(5, true), "");
  EXPECT_TRUE(switches.ReadStopSetting(2));
  EXPECT_FALSE(switches.ReadStopSetting(3));
  EXPECT_FALSE(switches.ReadFanOffSelected(2));
  EXPECT_TRUE(switches.ReadFanOffSelected(5));

  EXPECT_EQ(switches.WriteFanOffSelected(5, false), "");
  EXPECT_FALSE(switches.ReadFanOffSelected(5));
  EXPECT_TRUE(switches.ReadStopSetting(2));

  // Both switches of a control in one step; the stop setting only when given.
  EXPECT_EQ(switches.WriteSwitches(2, false, true), "");
  EXPECT_FALSE(switches.ReadStopSetting(2));
  EXPECT_TRUE(switches.ReadFanOffSelected(2));
  // Passing std::nullopt leaves the stop setting as it was, false from the step before, and sets
  // only the fan-off switch.
  EXPECT_EQ(switches.WriteSwitches(2, std::nullopt, false), "");
  EXPECT_FALSE(switches.ReadStopSetting(2));
  EXPECT_FALSE(switches.ReadFanOffSelected(2));
}

TEST_F(FanControlRegistryTest, AnyNonZeroNumberReadsTrueAndTextReadsFalse) {
  // Value names join the switch name and the control number, so this one is what
  // ReadStopSetting(1) reads: 7 reads true and 0 reads false.
  WriteRaw(u"UserProfileStopSetting_1", 7);
  WriteRaw(u"FanOffProfileSelected_1", 0);
  {
    platform::TRegistry registry(store);
    ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\", true));
    ASSERT_TRUE(registry.WriteString(u"UserProfileStopSetting_6", u"yes"));
  }
  const FanControlRegistry switches(store);
  EXPECT_TRUE(switches.ReadStopSetting(1));
  EXPECT_FALSE(switches.ReadFanOffSelected(1));
  EXPECT_FALSE(switches.ReadStopSetting(6));
}

TEST_F(FanControlRegistryTest, UnwritableStoreKeepsTheOldValues) {
  // A store path below a regular file can never be created.
  const fs::path blocker = store;
  { std::ofstream(blocker) << "not a folder"; }
  const FanControlRegistry switches(blocker / "registry");
  // The write fails, and the returned text names the store path. The read afterwards still gives
  // the default false.
  const std::string problem = switches.WriteSwitches(1, true, true);
  EXPECT_NE(problem.find((blocker / "registry").string()), std::string::npos)
      << "the problem names the store: " << problem;
  EXPECT_FALSE(switches.ReadStopSetting(1));
}

}  // namespace
