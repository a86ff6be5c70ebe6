/*
 * Tests ReadBoardName on board_name files planted at class/dmi/id/board_name under a temporary
 * root folder that is passed to it. The result is a variant holding either the name or a
 * BoardNameFailure. The tests check which line ends are cut, that a missing file is told apart
 * from an unreadable one, and that non-regular or overlong files are refused.
 */
#include "BoardNameFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>

namespace boardquery {
namespace {

using outside_test::TemporaryFolder;
using outside_test::WriteFile;

TEST(BoardNameFile, ReadsTheNameWithoutItsLineEnd) {
  TemporaryFolder root;
  const auto file = root / "class/dmi/id/board_name";
  // Only a final "\n" or "\r\n" is cut: inner and trailing spaces stay, and a lone line end still
  // gives a name, the empty one.
  const std::pair<std::string, std::string> cases[] = {
      {"VANTARA VKD\n", "VANTARA VKD"},
      {"VANTARA VKD\r\n", "VANTARA VKD"},
      {"VANTARA VKD", "VANTARA VKD"},
      {"  padded  \n", "  padded  "},
      {"\n", ""},
  };
  for (const auto& [content, expected] : cases) {
    WriteFile(file, content);
    auto name = ReadBoardName(root.Path());
    ASSERT_TRUE(std::holds_alternative<std::string>(name));
    EXPECT_EQ(std::get<std::string>(name), expected);
  }
}

TEST(BoardNameFile, TellsMissingFromUnreadable) {
  TemporaryFolder root;
  EXPECT_EQ(std::get<BoardNameFailure>(ReadBoardName(root.Path())), BoardNameFailure::Missing);
  // A folder where the file belongs reads as Unreadable, not Missing.
  std::filesystem::create_directories(root / "class/dmi/id/board_name");
  EXPECT_EQ(std::get<BoardNameFailure>(ReadBoardName(root.Path())), BoardNameFailure::Unreadable);
}

// What is not a regular file, or goes on past any name, is refused at once: the start neither
// hangs on a FIFO nor reads a device without end.
TEST(BoardNameFile, RefusesFifosDevicesAndEndlessFiles) {
  TemporaryFolder root;
  const auto file = root / "class/dmi/id/board_name";
  const std::function<void()> plant[] = {
      [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
      [&] { std::filesystem::create_symlink("/dev/zero", file); },
      [&] { WriteFile(file, std::string(5000, 'x')); },
  };
  for (const auto& make : plant) {
    // Each case starts from a fresh folder, since a FIFO or symlink left by the case before would
    // be in the way.
    std::filesystem::remove_all(root / "class");
    std::filesystem::create_directories(file.parent_path());
    make();
    EXPECT_EQ(std::get<BoardNameFailure>(ReadBoardName(root.Path())), BoardNameFailure::Unreadable);
  }
}

}  // namespace
}  // namespace boardquery
