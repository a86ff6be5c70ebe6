/*
 * Tests the INI reader against a file written anew for each test, named by process id in the temp
 * folder and removed afterwards.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "system/IniAccessor.h"

namespace {

namespace fs = std::filesystem;

class IniAccessorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("kelvane-ini-" + std::to_string(::getpid()) + ".ini");
    // Short's 126 characters fit a 128-character buffer with room for the terminator; Long's 127
    // fill it exactly, so the reader must assume a cut and grow.
    std::ofstream(file_) << "[Setup]\nVersion=2.01.07\nShort=" << std::string(126, 's')
                         << "\nLong=" << std::string(127, 'l') << "\n[Other]\nA=1\n";
    ASSERT_TRUE(accessor_.Open(file_.string()));
  }
  void TearDown() override { fs::remove(file_); }

  fs::path file_;
  gs::IniAccessor accessor_;
};

TEST_F(IniAccessorTest, GrowsOnlyWhenTheValueMayHaveBeenCut) {
  EXPECT_EQ(accessor_.Read("Setup", "Short", ""), std::string(126, 's'));
  EXPECT_EQ(accessor_.BufferSize(), 128u) << "126 characters fit in one call";

  EXPECT_EQ(accessor_.Read("Setup", "Long", ""), std::string(127, 'l'));
  EXPECT_EQ(accessor_.BufferSize(), 256u) << "127 characters fill the buffer: one regrow";
}

TEST_F(IniAccessorTest, DefaultsForMissingKeysSectionsAndFiles) {
  // Section and key match whatever their case.
  EXPECT_EQ(accessor_.Read("setup", "VERSION", "1.00.00"), "2.01.07");
  EXPECT_EQ(accessor_.Read("Setup", "Missing", "1.00.00"), "1.00.00");
  EXPECT_EQ(accessor_.Read("Missing", "Version", "1.00.00"), "1.00.00");
  accessor_.Close();
  // Opening a file that does not exist still succeeds, and each read then gives its default.
  ASSERT_TRUE(accessor_.Open((file_.parent_path() / "no-such-file.ini").string()));
  EXPECT_EQ(accessor_.Read("Setup", "Version", "1.00.00"), "1.00.00");
}

TEST_F(IniAccessorTest, NameListsComeWholeWithTheirSeparators) {
  // A null section lists the section names and a null key the section's keys, each ended by a NUL:
  // 5 + 1 + 5 + 1 = 12 characters.
  EXPECT_EQ(accessor_.Read(nullptr, nullptr, ""), std::string("Setup\0Other\0", 12));
  EXPECT_EQ(accessor_.Read("Setup", nullptr, ""), std::string("Version\0Short\0Long\0", 19));
}

using IniAccessorDeathTest = IniAccessorTest;

TEST_F(IniAccessorDeathTest, OpeningAnOpenAccessorIsAProgrammingError) {
  // The dots in the death pattern match any character, path separators included.
  EXPECT_DEATH(accessor_.Open(file_.string()), "!IsOpen\\(\\), file src.system.IniAccess");
}

}  // namespace
