// Reading sysfs attributes through kept descriptors: the numbers they hold, a file that changes,
// a read that fails and a file that comes back, and no descriptor left behind.
#include "outside/sensorfiles/InputFile.h"

#include "DaemonHarness.h"
#include "OpenWatch.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace kelvaned::testing {
namespace {

using sensorfiles::InputFile;
using sensorfiles::ParseAttributeNumber;

namespace fs = std::filesystem;

TEST(ParseAttributeNumberTest, TakesTheFirstLineAndOnlyANumber) {
  struct Case {
    std::string text;
    std::optional<double> number;
  } cases[] = {
      {"45000\n", 45000},      {"-5000\n", -5000},      {"1100", 1100},
      {"45000 \n", 45000},     {"12\nold tail", 12},    {"1.5\n", 1.5},
      {"", std::nullopt},      {"\n", std::nullopt},    {"abc\n", std::nullopt},
      {"45x\n", std::nullopt}, {" 45\n", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseAttributeNumber(c.text.data(), c.text.size()), c.number) << c.text;
}

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kelvaned-input-XXXXXX";
    folder_ = mkdtemp(pattern);
    file_ = folder_ / "temp1_input";
    WriteText(file_, "45000\n");
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The descriptors this process holds open on `file_`.
  std::vector<int> DescriptorsOnFile() const {
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (fs::read_symlink(entry.path(), error) == file_)
        found.push_back(std::stoi(entry.path().filename().string()));
    }
    return found;
  }

  fs::path folder_;
  fs::path file_;
};

TEST_F(InputFileTest, ReadsEachChangeThroughTheOneDescriptorItOpened) {
  OpenWatch watch({folder_});
  InputFile input(file_);
  EXPECT_EQ(input.Read(), 45000);
  WriteText(file_, "51250\n");  // in place, as sysfs shows a new value
  EXPECT_EQ(input.Read(), 51250);
  WriteText(file_, "-1000\n");
  EXPECT_EQ(input.Read(), -1000);
  EXPECT_EQ(watch.Opened().size(), 1u);  // the constructor's open; the reads opened nothing

  const std::vector<int> held = DescriptorsOnFile();
  ASSERT_EQ(held.size(), 1u);
  EXPECT_TRUE(fcntl(held[0], F_GETFD) & FD_CLOEXEC);
}

TEST_F(InputFileTest, AFailedReadLetsGoAndTheFileIsOpenedAgainWhenItIsBack) {
  InputFile input(file_);
  WriteText(file_, "");  // what a descriptor on a device that went away reads here
  EXPECT_EQ(input.Read(), std::nullopt);
  EXPECT_FALSE(input.IsOpen());
  EXPECT_TRUE(DescriptorsOnFile().empty());

  fs::remove(file_);
  EXPECT_EQ(input.Read(), std::nullopt);  // cannot be opened
  fs::create_directory(file_);
  EXPECT_EQ(input.Read(), std::nullopt);  // opens, but the read fails (EISDIR)
  EXPECT_FALSE(input.IsOpen());

  fs::remove(file_);
  WriteText(file_, "40000\n");
  EXPECT_EQ(input.Read(), 40000);
  EXPECT_TRUE(input.IsOpen());
}

TEST_F(InputFileTest, AFileMissingAtTheStartIsReadOnceItAppears) {
  fs::remove(file_);
  InputFile input(file_);
  EXPECT_FALSE(input.IsOpen());
  EXPECT_EQ(input.Read(), std::nullopt);
  WriteText(file_, "38000\n");
  EXPECT_EQ(input.Read(), 38000);
}

TEST_F(InputFileTest, ClosesItsDescriptorWhenDestroyed) {
  {
    InputFile input(file_);
    EXPECT_EQ(DescriptorsOnFile().size(), 1u);
  }
  EXPECT_TRUE(DescriptorsOnFile().empty());
}

}  // namespace
}  // namespace kelvaned::testing
