/*
 * Exercises the registry-like store kept in one text file: keys open by path in any letter case,
 * typed values written through one object are read back through another, and each write re-reads
 * the file under a lock before replacing it whole. The fixture gives each test its own folder in
 * the temporary directory, named by process and test, and puts the store two folders deeper, so
 * creating the store must also create its parents. Damaged and unreadable files, values written
 * together, two writing processes and the choice of the store's path from the environment each get
 * a test.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "core/support/TextConversion.h"

namespace {

namespace fs = std::filesystem;
using platform::TRegistry;

// Leading and trailing backslashes are accepted here, and the path reads back without them.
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
    // A folder left by an earlier run with the same process number is removed first.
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
  // Lookup ignores letter case, but the path reports the spelling the key was created with and
  // drops the leading backslash.
  EXPECT_EQ(reader.CurrentPath(), u"SOFTWARE\\Norvik\\Corelane\\Kelvane");
  EXPECT_EQ(reader.ReadInteger(u"userprofilestopsetting_1"), 1);
  EXPECT_EQ(reader.TryReadInteger(u"Negative"), -5);
  EXPECT_EQ(reader.ReadString(u"HMDllPath"), u"/opt/k\u00e9lvane/lib \"q\"\n.so");
  EXPECT_FALSE(reader.ValueExists(u"FanOffProfileSelected_1"));
  EXPECT_EQ(reader.ReadString(u"Missing"), u"");
  // A missing value, or one stored as a string, cannot be read as an integer and throws, while
  // ReadString of a missing value gives an empty string.
  EXPECT_THROW(reader.ReadInteger(u"Missing"), platform::ERegistryException);
  EXPECT_THROW(reader.ReadInteger(u"HMDllPath"), platform::ERegistryException);
  EXPECT_FALSE(reader.WriteInteger(u"X", 1)) << "read-only";
  EXPECT_TRUE(reader.KeyExists(u"\\SOFTWARE\\Norvik")) << "parents exist";
}

TEST_F(RegistryTest, RelativeKeysAndSeparateObjectsShareTheStore) {
  TRegistry first(store_);
  TRegistry second(store_);
  ASSERT_TRUE(first.OpenKey(u"\\SOFTWARE\\Norvik\\Corelane", true));
  // Without a leading backslash the path is taken below the key that is already open.
  ASSERT_TRUE(first.OpenKey(u"Kelvane", true));
  EXPECT_EQ(first.CurrentPath(), u"SOFTWARE\\Norvik\\Corelane\\Kelvane");
  ASSERT_TRUE(second.OpenKey(kKey, false));

  EXPECT_TRUE(first.WriteInteger(u"A", 1));
  EXPECT_TRUE(second.WriteInteger(u"B", 2));
  // Each object re-reads the file before it writes, so B written through the second object is seen
  // by the first, and A is still in the file the second object wrote.
  EXPECT_EQ(first.ReadInteger(u"B"), 2);
  EXPECT_EQ(second.ReadInteger(u"A"), 1) << "the second write kept the first one's value";
  EXPECT_TRUE(second.DeleteValue(u"A"));
  EXPECT_FALSE(first.ValueExists(u"A"));
}

TEST_F(RegistryTest, WritesReplaceTheFileWhole) {
  TRegistry registry(store_);
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  ASSERT_TRUE(registry.WriteInteger(u"A", 1));
  // Only the store and its lock file may remain, so no temporary file is left beside the store
  // after a write.
  for (const auto& entry : fs::directory_iterator(store_.parent_path())) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "registry" || name == "registry.lock") << name << " left behind";
  }

  // A store that cannot be replaced stays as it was, and the write says so.
  const std::string before = ReadFile(store_);
  // With no write permission on the folder no new file can be made there; root is not held back by
  // these bits, so failure is required only when not running as root, and the file is compared
  // only when the write did fail.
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

TEST_F(RegistryTest, ADamagedLineIsSkippedAndEveryDamagedFileIsKeptOnTheNextWrite) {
  fs::create_directories(store_.parent_path());
  const std::string damaged =
      "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\"Kept\"=dword:00000007\n\"A\"=dword:zz\n";
  std::ofstream(store_) << damaged;

  TRegistry registry(store_);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE", false));
  const std::string message = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(store_.string()), std::string::npos) << message;
  EXPECT_NE(message.find("line 3"), std::string::npos) << message;
  EXPECT_EQ(registry.TryReadInteger(u"Kept"), 7) << "the good line is read";
  EXPECT_NE(registry.StoreProblem().find("line 3"), std::string::npos);
  EXPECT_EQ(ReadFile(store_), damaged) << "reading never rewrites";

  // The first write after damage copies the damaged file aside as .corrupt.1, then writes the
  // values that could be read plus the new one.
  EXPECT_TRUE(registry.WriteInteger(u"A", 3));
  EXPECT_EQ(ReadFile(store_.string() + ".corrupt.1"), damaged);
  EXPECT_EQ(registry.ReadInteger(u"A"), 3);
  EXPECT_EQ(registry.ReadInteger(u"Kept"), 7);

  // A second damage keeps its own copy beside the first.
  const std::string damagedAgain = ReadFile(store_) + "garbage\n";
  std::ofstream(store_) << damagedAgain;
  EXPECT_TRUE(registry.WriteInteger(u"B", 4));
  EXPECT_EQ(ReadFile(store_.string() + ".corrupt.1"), damaged);
  EXPECT_EQ(ReadFile(store_.string() + ".corrupt.2"), damagedAgain);
  EXPECT_EQ(registry.ReadInteger(u"A"), 3);
}

TEST_F(RegistryTest, AByteOrderMarkAndLinesOfBlanksAreNotDamage) {
  fs::create_directories(store_.parent_path());
  // A byte order mark, a comment line, lines of blanks or a tab, a CRLF ending and blanks around
  // an entry must all parse with no problem recorded.
  std::ofstream(store_) << "\xEF\xBB\xBF; edited by hand\n   \n[HKEY_LOCAL_MACHINE\\SOFTWARE]\n\t\n"
                           "  \"A\"=dword:00000001  \r\n";
  TRegistry registry(store_);
  ASSERT_TRUE(registry.OpenKey(u"\\SOFTWARE", false));
  EXPECT_EQ(registry.TryReadInteger(u"A"), 1);
  EXPECT_EQ(registry.StoreProblem(), "");
  ASSERT_TRUE(registry.WriteInteger(u"B", 2));
  EXPECT_FALSE(fs::exists(store_.string() + ".corrupt.1"));
}

// Only "does not exist" reads as empty: a store that is there but cannot be read is never
// written over, and the failure names it.
TEST_F(RegistryTest, AStoreThatCannotBeReadIsNeverReplaced) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& store);
    const char* why;
  };
  const Case cases[] = {
      {"a link loop",
       [](const fs::path& store) {
         // Both links have relative targets: the store points to its .other name, which points
         // back, so resolving either one loops.
         fs::create_symlink(store.filename().string() + ".other", store);
         fs::create_symlink(store.filename(), store.string() + ".other");
       },
       "Too many levels of symbolic links"},
      {"a FIFO", [](const fs::path& store) { ASSERT_EQ(::mkfifo(store.c_str(), 0600), 0); },
       "a FIFO"},
      {"larger than a store can be",
       [](const fs::path& store) {
         // 2 << 20 is 2 MiB of ';' after a valid header.
         std::ofstream(store) << "[HKEY_LOCAL_MACHINE\\SOFTWARE]\n" << std::string(2 << 20, ';');
       },
       "larger than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, since the previous case left a link loop, a FIFO or a
    // large file at the store's name.
    fs::remove_all(folder_);
    fs::create_directories(store_.parent_path());
    c.make(store_);
    // symlink_status looks at the name itself, so replacing a link or a FIFO with a regular file
    // would show as a change of type.
    const fs::file_status before = fs::symlink_status(store_);
    TRegistry registry(store_);
    // Even with create requested, opening fails because the existing store cannot be read.
    EXPECT_FALSE(registry.OpenKey(kKey, true));
    EXPECT_NE(registry.LastError().find(store_.string()), std::string::npos)
        << registry.LastError();
    EXPECT_NE(registry.LastError().find(c.why), std::string::npos) << registry.LastError();
    EXPECT_NE(registry.StoreProblem().find(c.why), std::string::npos);
    EXPECT_EQ(fs::symlink_status(store_).type(), before.type()) << "the store was replaced";
  }
}

TEST_F(RegistryTest, ALinkPlantedAtATemporaryNameIsNeverFollowed) {
  fs::create_directories(store_.parent_path());
  const fs::path victim = folder_ / "victim";
  std::ofstream(victim) << "someone else's file";
  // The name the store's writer once used for its temporary file.
  fs::create_symlink(victim, store_.string() + ".tmp." + std::to_string(::getpid()));
  TRegistry registry(store_);
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  // The write must make its own temporary file rather than open the planted name, which would send
  // the data into the victim.
  ASSERT_TRUE(registry.WriteInteger(u"A", 1));
  EXPECT_EQ(ReadFile(victim), "someone else's file");
  EXPECT_EQ(registry.ReadInteger(u"A"), 1);
}

TEST_F(RegistryTest, ValuesThatBelongTogetherAreWrittenInOneStep) {
  TRegistry registry(store_);
  ASSERT_TRUE(registry.OpenKey(kKey, true));
  ASSERT_TRUE(
      registry.WriteIntegers({{u"UserProfileStopSetting_2", 1}, {u"FanOffProfileSelected_2", 0}}));
  EXPECT_EQ(registry.TryReadInteger(u"UserProfileStopSetting_2"), 1);
  EXPECT_EQ(registry.TryReadInteger(u"FanOffProfileSelected_2"), 0);

  // A store that cannot be read takes neither of them.
  fs::remove(store_);
  fs::create_directory(store_);
  // A folder at the store's name makes reading fail, so neither value is written.
  EXPECT_FALSE(registry.WriteIntegers({{u"A", 1}, {u"B", 2}}));
  EXPECT_NE(registry.LastError().find("it is a folder"), std::string::npos) << registry.LastError();
}

// Two programs writing at once: each write re-reads the store under its lock.
TEST_F(RegistryTest, TwoWritingProgramsKeepEachOthersValues) {
  constexpr int kValuesEach = 100;
  std::vector<pid_t> writers;
  for (int writer = 0; writer < 2; ++writer) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit so it neither returns into the test framework nor runs exit
    // handlers inherited from the parent; its status tells the parent whether every write
    // succeeded.
    if (child == 0) {
      TRegistry registry(store_);
      bool all = registry.OpenKey(kKey, true);
      for (int i = 0; i < kValuesEach; ++i) {
        const std::u16string name = u"W" + core::Utf8ToUtf16(std::to_string(writer)) + u"_" +
                                    core::Utf8ToUtf16(std::to_string(i));
        // The write comes before the && so that one failure does not skip the writes after it.
        all = registry.WriteInteger(name, i) && all;
      }
      ::_exit(all ? 0 : 1);
    }
    writers.push_back(child);
  }
  for (pid_t child : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TRegistry reader(store_);
  ASSERT_TRUE(reader.OpenKeyReadOnly(kKey));
  int survived = 0;
  for (int writer = 0; writer < 2; ++writer)
    for (int i = 0; i < kValuesEach; ++i)
      survived += reader.TryReadInteger(u"W" + core::Utf8ToUtf16(std::to_string(writer)) + u"_" +
                                        core::Utf8ToUtf16(std::to_string(i))) == i;
  // All 200 values survive only if neither writer's replacement of the file dropped entries the
  // other had written.
  EXPECT_EQ(survived, 2 * kValuesEach);
}

TEST_F(RegistryTest, TheStoreFileComesFromTheEnvironment) {
  setenv("KELVANE_REGISTRY", "/tmp/explicit-store", 1);
  // The explicit variable wins; next comes XDG_CONFIG_HOME, then HOME with .config added, each
  // followed by the program's folder and the file name registry.
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/explicit-store");
  unsetenv("KELVANE_REGISTRY");
  setenv("XDG_CONFIG_HOME", "/tmp/config-home", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/config-home/kelvane/registry");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/tmp/home", 1);
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/home/.config/kelvane/registry");

  // A relative path never points into the working folder: it is refused and the next rule holds.
  setenv("KELVANE_REGISTRY", "relative/registry", 1);
  setenv("XDG_CONFIG_HOME", "config", 1);
  ::testing::internal::CaptureStderr();
  // Both relative values are refused, so the HOME rule decides, and the refusal of the explicit
  // variable is reported on stderr.
  EXPECT_EQ(platform::RegistryStorePath(), "/tmp/home/.config/kelvane/registry");
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("KELVANE_REGISTRY=relative/registry is not an absolute path"),
            std::string::npos)
      << said;
  unsetenv("KELVANE_REGISTRY");
  unsetenv("XDG_CONFIG_HOME");
  // Without HOME the home folder comes from the user database.
  const std::string home = getenv("HOME");
  unsetenv("HOME");
  const fs::path fromDatabase = platform::RegistryStorePath();
  setenv("HOME", home.c_str(), 1);
  // With HOME unset, the path found must still be absolute and still end in the file name
  // registry.
  EXPECT_TRUE(fromDatabase.is_absolute()) << fromDatabase;
  EXPECT_EQ(fromDatabase.filename(), "registry");
}

}  // namespace
