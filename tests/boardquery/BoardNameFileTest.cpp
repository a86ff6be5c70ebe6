#include "BoardNameFile.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace boardquery {
namespace {

using outside_test::TemporaryFolder;
using outside_test::WriteFile;

TEST(BoardNameFile, ReadsTheNameWithoutItsLineEnd) {
  TemporaryFolder root;
  const auto file = root / "class/dmi/id/board_name";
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
  std::filesystem::create_directories(root / "class/dmi/id/board_name");
  EXPECT_EQ(std::get<BoardNameFailure>(ReadBoardName(root.Path())), BoardNameFailure::Unreadable);
}

}  // namespace
}  // namespace boardquery
