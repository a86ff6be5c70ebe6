// Reading, writing and keeping stored files: what is read, what is refused, what a killed
// writer leaves, and what a damaged file leaves behind.
#include "core/support/AtomicFile.h"
#include "core/support/LockedUpdate.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using outside_test::ReadFile;
using outside_test::TemporaryFolder;
using outside_test::WriteFile;

// The pid of a process that has ended.
pid_t EndedProcess() {
  // The child exits at once and is reaped, so its pid names a process that no longer runs.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(StoredFileTest, OnlyAMissingFileReadsAsNothingAndOtherFilesAreRefusedWithoutWaiting) {
  TemporaryFolder folder;
  WriteFile(folder / "good", "text");
  fs::create_directory(folder / "folder");
  // A FIFO with no writer would block a plain open for reading, so this case passing shows the
  // read refuses it without waiting.
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
  WriteFile(folder / "large", std::string(101, 'x'));
  // The link points to its own name, so following it loops.
  fs::create_symlink("loop", folder / "loop");
  struct Case {
    fs::path path;
    const char* failure;  // nullptr: read
  };
  const Case cases[] = {
      {folder / "good", nullptr},          {folder / "missing", nullptr},
      {folder / "folder", "a folder"},     {folder / "fifo", "a FIFO"},
      {"/dev/zero", "a device"},           {folder / "large", "larger than 100 bytes"},
      {folder / "loop", "symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The limit is 100 bytes, so the 101-byte file is refused for its size.
    auto read = core::ReadFileIfPresent(c.path, 100);
    if (c.failure == nullptr) {
      ASSERT_TRUE(read) << read.Error();
      // A missing file is a success holding no value, and an existing one holds its text.
      EXPECT_EQ(read.Value().has_value(), fs::exists(c.path));
      continue;
    }
    ASSERT_FALSE(read);
    EXPECT_NE(read.Error().find(c.path.string()), std::string::npos) << read.Error();
    EXPECT_NE(read.Error().find(c.failure), std::string::npos) << read.Error();
  }
  // ReadWholeFile, unlike ReadFileIfPresent, treats a missing file as a failure.
  EXPECT_FALSE(core::ReadWholeFile(folder / "missing", 100)) << "a required file is missing";
}

TEST(StoredFileTest, AWriteReplacesTheFileWholeKeepsItsModeAndLeavesNothingBeside) {
  TemporaryFolder folder;
  const fs::path file = folder / "nested" / "store";
  // The missing "nested" folder is created, and a new file gets mode 0600.
  ASSERT_TRUE(core::WriteFileAtomically(file, "one"));
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  ::chmod(file.c_str(), 0644);
  // After the chmod to 0644 a rewrite keeps 0644, and the folder still holds only the file, so no
  // temporary file is left.
  ASSERT_TRUE(core::WriteFileAtomically(file, "two"));
  EXPECT_EQ(ReadFile(file), "two");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                fs::perms::others_read);
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);

  // A folder in the file's place: the write fails and takes its temporary file with it.
  fs::create_directories(folder / "taken" / "store" / "inside");
  // The target is a non-empty folder, so replacing it fails, and only that folder remains in
  // "taken".
  EXPECT_FALSE(core::WriteFileAtomically(folder / "taken" / "store", "x"));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder / "taken"), fs::directory_iterator()), 1);
  EXPECT_FALSE(core::WriteFileAtomically("", "x")) << "no file, not the working folder";
}

TEST(StoredFileTest, AStartRemovesOnlyTheTemporaryFilesOfWritersThatAreGone) {
  TemporaryFolder folder;
  const fs::path file = folder / "store";
  // The ended child's pid marks orphans, while the parent's pid and this process's pid mark
  // writers still alive.
  const std::string dead = std::to_string(EndedProcess());
  const std::string alive = std::to_string(::getppid());
  WriteFile(folder / (".store." + dead + ".AbCdEf12"), "orphan");
  WriteFile(folder / ("store.tmp." + dead), "orphan of the earlier naming");
  WriteFile(folder / (".store." + alive + ".AbCdEf12"), "a writer at work");
  WriteFile(folder / (".store." + std::to_string(::getpid()) + ".AbCdEf12"), "our own");
  WriteFile(folder / (".other." + dead + ".AbCdEf12"), "another file's");
  WriteFile(folder / "victim", "not ours");
  fs::create_symlink(folder / "victim", folder / (".store." + dead + ".link0000"));

  // Only the two temporaries of this file whose writer is gone are removed, one in the dot-named
  // form and one in the store.tmp form. Another file's temporary, the live writers' temporaries
  // and a symbolic link shaped like a temporary all stay, and the link's target is untouched.
  EXPECT_EQ(core::RemoveOrphanTemporaries(file), 2u);
  EXPECT_FALSE(fs::exists(folder / (".store." + dead + ".AbCdEf12")));
  EXPECT_FALSE(fs::exists(folder / ("store.tmp." + dead)));
  EXPECT_TRUE(fs::exists(folder / (".store." + alive + ".AbCdEf12")));
  EXPECT_TRUE(fs::exists(folder / (".store." + std::to_string(::getpid()) + ".AbCdEf12")));
  EXPECT_TRUE(fs::exists(folder / (".other." + dead + ".AbCdEf12")));
  EXPECT_TRUE(fs::is_symlink(folder / (".store." + dead + ".link0000")));
  EXPECT_EQ(ReadFile(folder / "victim"), "not ours");
}

TEST(StoredFileTest, EveryDamagedCopyIsKept) {
  TemporaryFolder folder;
  const fs::path file = folder / "store";
  // The stored file itself need not exist; each call writes the given text under the next free
  // number.
  auto first = core::KeepDamagedCopy(file, "first damage");
  auto second = core::KeepDamagedCopy(file, "second damage");
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first.Value(), folder / "store.corrupt.1");
  EXPECT_EQ(second.Value(), folder / "store.corrupt.2");
  EXPECT_EQ(ReadFile(first.Value()), "first damage");
  EXPECT_EQ(ReadFile(second.Value()), "second damage");
}

TEST(StoredFileTest, ALockedUpdateChangesWhatTheFileHoldsNowOrNothing) {
  TemporaryFolder folder;
  const fs::path file = folder / "store";
  // Builds a change that adds one line to what the file holds now, treating a missing file as
  // empty.
  auto append = [](const char* line) {
    return [line](const std::optional<std::string>& current) -> core::Expected<std::string> {
      return current.value_or("") + line;
    };
  };
  ASSERT_TRUE(core::UpdateFileLocked(file, 1000, append("a\n")));
  // A write by another program between updates is kept, since each update starts from the current
  // contents.
  WriteFile(file, ReadFile(file) + "written by another program\n");
  ASSERT_TRUE(core::UpdateFileLocked(file, 1000, append("b\n")));
  EXPECT_EQ(ReadFile(file), "a\nwritten by another program\nb\n");

  auto refuse = [](const std::optional<std::string>&) -> core::Expected<std::string> {
    return core::Failure{"refused"};
  };
  // A failing change passes its error through unchanged and leaves the file as it was.
  auto refused = core::UpdateFileLocked(file, 1000, refuse);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.Error(), "refused");
  EXPECT_EQ(ReadFile(file), "a\nwritten by another program\nb\n");

  // Too large to be this store: the change is not even asked for.
  WriteFile(file, std::string(2000, 'x'));
  EXPECT_FALSE(core::UpdateFileLocked(file, 1000, append("c\n")));
  EXPECT_EQ(ReadFile(file), std::string(2000, 'x'));
}

}  // namespace
