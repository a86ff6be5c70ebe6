// The metrics textfile: readable by a collector that is not root, never making the collector's
// folder, and written as soon as that folder is there.
#include "MetricsFile.h"

#include "core/support/AtomicFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>

namespace kelvaned {
namespace {

namespace fs = std::filesystem;

class MetricsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kelvaned-metrics-XXXXXX");
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }
  static unsigned ModeOf(const fs::path& file) {
    struct stat status {};
    return ::stat(file.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
  }
  fs::path folder_;
};

TEST_F(MetricsFileTest, AMissingFolderIsNotMadeAndTheFileComesOnceItIsThere) {
  const fs::path file = folder_ / "textfile" / "kelvaned.prom";
  MetricsFile metrics(file);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(metrics.Write("a 1\n"));
  EXPECT_FALSE(metrics.Write("a 2\n"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists(file.parent_path()));
  // Said once, naming the folder, however many ticks fail.
  EXPECT_NE(said.find(file.parent_path().string() + " does not exist"), std::string::npos) << said;
  EXPECT_EQ(said.find("does not exist"), said.rfind("does not exist")) << said;

  fs::create_directory(file.parent_path());
  const mode_t umask = ::umask(077);  // the daemon's umask does not decide who may read it
  EXPECT_TRUE(metrics.Write("a 3\n"));
  ::umask(umask);
  EXPECT_EQ(ModeOf(file), 0644u);
}

TEST_F(MetricsFileTest, AFileAnEarlierRunLeftOwnerOnlyBecomesReadable) {
  const fs::path file = folder_ / "kelvaned.prom";
  ASSERT_TRUE(core::WriteFileAtomically(file, "old\n"));
  ASSERT_EQ(ModeOf(file), 0600u);
  EXPECT_TRUE(MetricsFile(file).Write("a 1\n"));
  EXPECT_EQ(ModeOf(file), 0644u);
  // The project's other stored files keep their owner-only mode and still make their folders.
  const fs::path stored = folder_ / "state" / "kelvaned.state";
  ASSERT_TRUE(core::WriteFileAtomically(stored, "x\n"));
  EXPECT_EQ(ModeOf(stored), 0600u);
}

}  // namespace
}  // namespace kelvaned
