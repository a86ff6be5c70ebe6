// Skin and data file names as the program writes them, resolved on a case-sensitive file system:
// exact names first, then any letter case, missing parts kept as written; and folders already
// listed are listed again as soon as they change.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/PathResolver.h"
#include "platform/ProgramFolder.h"

namespace {

namespace fs = std::filesystem;

void Touch(const fs::path& file) { std::ofstream(file) << "x"; }

// Folders changed in the last moments are looked at directly rather than remembered; moving
// their times back lets a test see the remembered listings at work.
void Age(const fs::path& path) {
  fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

class PathResolverTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("kelvane_paths_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Resource" / "Number");
    Touch(root_ / "Resource" / "Number" / "00.PNG");
    Touch(root_ / "Resource" / "Number" / "00.png");
    Touch(root_ / "Resource" / "Number" / "Red_N.png");
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Resolve(const std::string& written) const {
    return platform::ResolvePath(root_.string() + "\\" + written).string();
  }
  std::string Under(const std::string& real) const { return (root_ / real).string(); }

  fs::path root_;
};

TEST_F(PathResolverTest, MatchesEachPartInAnyLetterCaseAndKeepsMissingPartsAsWritten) {
  for (const bool remembered : {false, true}) {
    if (remembered) {
      Age(root_ / "Resource" / "Number");
      Age(root_ / "Resource");
      Age(root_);
    }
    SCOPED_TRACE(remembered ? "listings remembered" : "folders still changing");
    EXPECT_EQ(Resolve("resource\\NUMBER\\red_n.PNG"), Under("Resource/Number/Red_N.png"));
    EXPECT_EQ(Resolve("resource\\number\\00.png"), Under("Resource/Number/00.png")) << "exact wins";
    EXPECT_EQ(Resolve("resource\\number\\00.PNG"), Under("Resource/Number/00.PNG"));
    EXPECT_EQ(Resolve("RESOURCE\\Missing\\Red_N.png"), Under("Resource/Missing/Red_N.png"))
        << "after a missing folder everything stays as written";
    EXPECT_EQ(Resolve("resource\\number\\red_n.png\\deeper"),
              Under("Resource/Number/Red_N.png/deeper"));
    EXPECT_EQ(Resolve("resource\\.\\number\\..\\number\\RED_N.png"),
              Under("Resource/Number/../Number/Red_N.png"));
  }
}

TEST_F(PathResolverTest, AFolderThatChangedIsListedAgain) {
  const fs::path numbers = root_ / "Resource" / "Number";
  Age(numbers);
  EXPECT_EQ(Resolve("resource\\number\\blue_n.png"), Under("Resource/Number/blue_n.png"));

  Touch(numbers / "Blue_N.png");
  fs::remove(numbers / "Red_N.png");
  Age(numbers);  // changed, but long enough ago to be remembered again
  EXPECT_EQ(Resolve("resource\\number\\blue_n.png"), Under("Resource/Number/Blue_N.png"));
  EXPECT_EQ(Resolve("resource\\number\\RED_N.png"), Under("Resource/Number/RED_N.png"));

  fs::rename(numbers / "Blue_N.png", numbers / "BLUE_n.png");  // a change within the same moment
  EXPECT_EQ(Resolve("resource\\number\\blue_n.png"), Under("Resource/Number/BLUE_n.png"));
}

}  // namespace

namespace {

// A program folder whose own name holds a backslash and a byte that is not UTF-8: the pictures
// below it are still found, from the narrow and from the wide form of their names.
TEST(ProgramFolderPathTest, TheProgramFolderIsKeptByteForByte) {
  const std::string before = platform::ProgramFolder();
  const fs::path folder =
      fs::temp_directory_path() / ("kelvane_odd_\\folder_\xff_" + std::to_string(::getpid()));
  fs::create_directories(folder / "resource" / "Number");
  Touch(folder / "resource" / "Number" / "00.png");
  platform::SetProgramFolder(folder);
  const fs::path expected = folder / "resource" / "Number" / "00.png";
  EXPECT_EQ(platform::ResolvePath(platform::ProgramFolder() + "Resource\\number\\00.PNG"),
            expected);
  EXPECT_EQ(platform::ResolvePath(platform::ProgramFolderWide() + u"resource\\Number\\00.png"),
            expected);
  platform::SetProgramFolder(before);
  fs::remove_all(folder);
}

}  // namespace
