// The per-fan switches in the registry store.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/Registry.h"
#include "scenes/fancontrol/FanControlRegistry.h"

namespace {

namespace fs = std::filesystem;

class FanControlRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store = fs::temp_directory_path() /
            ("kelvane-fan-registry-" + std::to_string(getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove(store);
  }
  void TearDown() override { fs::remove(store); }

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

  switches.WriteStopSetting(2, true);
  switches.WriteFanOffSelected(5, true);
  EXPECT_TRUE(switches.ReadStopSetting(2));
  EXPECT_FALSE(switches.ReadStopSetting(3));
  EXPECT_FALSE(switches.ReadFanOffSelected(2));
  EXPECT_TRUE(switches.ReadFanOffSelected(5));

  switches.WriteFanOffSelected(5, false);
  EXPECT_FALSE(switches.ReadFanOffSelected(5));
  EXPECT_TRUE(switches.ReadStopSetting(2));
}

TEST_F(FanControlRegistryTest, AnyNonZeroNumberReadsTrueAndTextReadsFalse) {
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
  switches.WriteStopSetting(1, true);
  EXPECT_FALSE(switches.ReadStopSetting(1));
}

}  // namespace
