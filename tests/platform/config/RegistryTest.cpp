#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Registry.h"

namespace {

namespace fs = std::filesystem;
using platform::TRegistry;

const char16_t* const kKey = u"\\SOFTWARE\\Norvik\\Corelane\\Kelvane\\";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("kelvane-registry-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    store_ = folder_ / "nested" / "registry";
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path folder_;
  fs::path store_;
};

TEST_F(RegistryTest, ValuesSurviveInTheFileWithTheirTypes) {
  {
    TRegistry writer(store_);
    EXPECT_FALSE(writer.OpenKey(kKey, false)) << "not there yet";
    ASSERT_TRUE(writer.OpenKey(kKey, true));
    EXPECT_TRUE(writer.WriteInteger(u"UserProfileStopSetting_1", 1));
    EXPECT_TRUE(writer.WriteInteger(u"Negative", -5));
    EXPECT_TRUE(writer.WriteString(u"HMDllPath", u"/opt/k\u00e9lvane/lib \"q\"\n.so"));
  }
  TRegistry reader(store_);
  ASSERT_TRUE(reader.OpenKeyReadOnly(u"\\software\\NORVIK\\corelane\\kelvane"));
  EXPECT_EQ(reader.CurrentPath(), u"SOFTWARE\\Norvik\\Corelane\\Kelvane");
  EXPECT_EQ(reader.ReadInteger(u"userprofilestopsetting_1"), 1);
  EXPECT_EQ(reader.TryReadInteger(u"Negative"), -5);
  EXPECT_EQ(reader.ReadString(u"HMDllPath"), u"/opt/k\u00e9lvane/lib \"q\"\n.so");
  EXPECT_FALSE(reader.ValueExists(u"FanOffProfileSelected_1"));
  EXPECT_EQ(reader.ReadString(u"Missing"), u"");
  EXPECT_THROW(reader.ReadInteger(u"Missing"), platform::ERegistryException);
  EXPECT_THROW(reader.ReadInteger(u"HMDllPath"), platform::ERegistryException);
  EXPECT_FALSE(reader.WriteInteger(u"X", 1)) << "read-only";
  EXPECT_TRUE(reader.KeyExists(u"\\SOFTWARE\\Norvik")) << "parents exist";
}

TEST_F(RegistryTest, RelativeKeysAndSeparateObjectsShareTheStore) {
  TRegistry first(store_);
  TRegistry second(store_);
  ASSERT_TRUE(first.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane", true));
  ASSERT_TRUE(first.OpenKey(u"Kelvane", true));
  EXPECT_EQ(first.CurrentPath(), u"SOFTWARE\\Norvik\\Corelane\\Kelvane");
  ASSERT_TRUE(second.OpenKey(kKey, false));

  EXPECT_TRUE(first.WriteInteger(u"A", 1));
  EXPECT_TRUE(second.WriteInteger(u"B", 2));
  EXPECT_EQ(first.ReadInteger(u"B"), 2);
  EXPECT_EQ(second.ReadInteger(u"A"), 1) << "the second write kept the first one's value";
  EXPECT_TRUE(second.DeleteValue(u"A"));
  EXPECT_FALSE(first.ValueExists(u"A"));
}

TEST_F(RegistryTest, WritesReplaceTheFileWhole) {
  TRegistry registry(store_);
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  ASSERT_TRUE(registry.WriteInteger(u"A", 1));
  for (const auto& entry : fs::directory_iterator(store_.parent_path()))
    EXPECT_EQ(entry.path().filename(), "registry") << "no temporary file left behind";

  // A store that cannot be replaced stays as it was, and the write says so.
  const std::string before = ReadFile(store_);
  fs::permissions(store_.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  const bool written = registry.WriteInteger(u"A", 2);
  fs::permissions(store_.parent_path(), fs::perms::owner_all);
  if (::geteuid() != 0) {
    EXPECT_FALSE(written);
  }
  if (!written) {
    EXPECT_EQ(ReadFile(store_), before);
  }
}

TEST_F(RegistryTest, ADamagedStoreReadsAsEmptyAndIsKeptAsideOnTheNextWrite) {
  fs::create_directories(store_.parent_path());
  const std::string damaged = "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"A\"=dword:zz\n";
  std::ofstream(store_) << damaged;

  TRegistry registry(store_);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(registry.OpenKey(u"\\SOFTWARE", false));
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(store_.string()), std::string::npos) << message;
  EXPECT_NE(message.find("line 2"), std::string::npos) << message;
  EXPECT_EQ(ReadFile(store_), damaged) << "reading never rewrites";

  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE", true));
  EXPECT_TRUE(registry.WriteInteger(u"A", 3));
  EXPECT_EQ(ReadFile(store_.string() + ".corrupt"), damaged);
  EXPECT_EQ(registry.ReadInteger(u"A"), 3);
}

TEST_F(RegistryTest, TheStoreFileComesFromTheEnvironment) {
  setenv("KELVANE_REGISTRY", "/tmp/explicit-store", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/explicit-store");
  unsetenv("KELVANE_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/tmp/config-home", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/config-home/kelvane/registry");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/home/.config/kelvane/registry");
}

}  // namespace
