/*
 * Checks the profile-string reader against a data file: section and key names match in any letter
 * case, the first of two sections differing only by case supplies the values, and a missing file
 * or key gives the default. The helper fills its buffer with '#' first, so each test sees exactly
 * which bytes the reader wrote and where it stopped, and the returned count is checked beside it.
 * Last, an INI-file object reads the same data through a backslash-separated name written in
 * another letter case.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/IniFile.h"
#include "platform/PrivateProfile.h"

namespace {

const std::string kProfile = KELVANE_TEST_DATA_DIR "/Profile.ini";

std::string Get(const char* section, const char* key, const char* defaultValue, std::uint32_t size,
                std::uint32_t* copied = nullptr) {
  // Bytes the reader never touches stay '#', which is how the name-list cases show that nothing is
  // written past the closing NULs.
  std::string buffer(size, '#');
  const std::uint32_t n = platform::GetPrivateProfileStringA(section, key, defaultValue,
                                                             buffer.data(), size, kProfile.c_str());
  if (copied != nullptr) *copied = n;
  return buffer;
}

TEST(PrivateProfile, ValuesMatchWithoutLetterCaseAndFirstSectionWins) {
  std::uint32_t n = 0;
  EXPECT_STREQ(Get("SETUP", "version", "", 64, &n).c_str(), "2.01.07");
  EXPECT_EQ(n, 7u);
  EXPECT_STREQ(Get("Setup", "Quoted", "", 64).c_str(), "  padded  ") << "quotes keep blanks";
  EXPECT_STREQ(Get("Setup", "Missing", "fallback  ", 64, &n).c_str(), "fallback");
  EXPECT_EQ(n, 8u) << "trailing blanks of the default are dropped";
  EXPECT_STREQ(Get("Setup", "noequals", nullptr, 64).c_str(), "");
}

TEST(PrivateProfile, ValuesThatDoNotFitAreCutToSizeMinusOne) {
  std::uint32_t n = 0;
  EXPECT_EQ(Get("Setup", "Version", "", 8, &n), std::string("2.01.07\0", 8));
  EXPECT_EQ(n, 7u) << "fits exactly with its terminator";
  // Size 5 leaves room for four characters and the terminator, so "2.01.07" becomes "2.01" with a
  // count of 4; size 1 holds only the NUL and gives a count of 0.
  EXPECT_EQ(Get("Setup", "Version", "", 5, &n), std::string("2.01\0", 5));
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(Get("Setup", "Version", "", 1, &n), std::string("\0", 1));
  EXPECT_EQ(n, 0u);
}

TEST(PrivateProfile, NameListsEndInTwoNulsAndAreCutToSizeMinusTwo) {
  std::uint32_t n = 0;
  // Three section names of 5 bytes, each followed by a NUL, make 18; one more NUL ends the list,
  // and the count leaves that last NUL out.
  EXPECT_EQ(Get(nullptr, nullptr, "", 32, &n).substr(0, 20),
            std::string("Setup\0setup\0Empty\0\0#", 20));
  EXPECT_EQ(n, 18u);
  EXPECT_EQ(Get("setup", nullptr, "", 32, &n).substr(0, 17),
            std::string("Version\0Quoted\0\0#", 17));
  EXPECT_EQ(n, 15u);
  // With 9 bytes, 7 are filled from the names, which cuts "setup" to "s", and two NULs close the
  // list.
  EXPECT_EQ(Get(nullptr, nullptr, "", 9, &n), std::string("Setup\0s\0\0", 9));
  EXPECT_EQ(n, 7u);
  EXPECT_EQ(Get("Empty", nullptr, "", 4, &n), std::string("\0\0##", 4));
  EXPECT_EQ(n, 0u);
}

TEST(PrivateProfile, AMissingFileGivesTheDefault) {
  char buffer[16];
  EXPECT_EQ(platform::GetPrivateProfileStringA("Setup", "Version", "1.00.00", buffer, sizeof buffer,
                                               "/nonexistent/AppSetup.ini"),
            7u);
  EXPECT_STREQ(buffer, "1.00.00");
}

TEST(IniFile, ReadsByWindowsStyleNameInAnyLetterCase) {
  const std::string folder = KELVANE_TEST_DATA_DIR;
  platform::TIniFile ini(std::u16string(folder.begin(), folder.end()) + u"\\PROFILE.INI");
  EXPECT_EQ(ini.ReadString(u"Setup", u"Version", u"1.00.00"), u"2.01.07");
  EXPECT_EQ(ini.ReadString(u"Setup", u"Nothing", u"1.00.00"), u"1.00.00");
  EXPECT_TRUE(ini.SectionExists(u"empty"));
  EXPECT_FALSE(ini.ValueExists(u"Empty", u"Version"));

  platform::TIniFile missing(u"/nonexistent/AppSetup.ini");
  EXPECT_EQ(missing.ReadString(u"Setup", u"Version", u"1.00.00"), u"1.00.00");
}

}  // namespace
