/*
 * Checks which UTF-16 texts TryStrToInt turns into an int, and that StrToInt throws EConvertError
 * quoting the text.
 */
#include <gtest/gtest.h>

#include <optional>

#include "system/StrToInt.h"

namespace {

TEST(StrToInt, AcceptsWhatTheClassLibraryAccepts) {
  // Hex takes $, 0x or X and is read as 32 bits, so $FFFFFFFF is -1; the minimum is written
  // -2147483647 - 1 because 2147483648 is no int.
  const std::pair<const char16_t*, int> good[] = {
      {u"0", 0},
      {u"42", 42},
      {u"-42", -42},
      {u"+7", 7},
      {u"  12", 12},
      {u"$1F", 31},
      {u"0x1f", 31},
      {u"X10", 16},
      {u"-$10", -16},
      {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
      {u"$FFFFFFFF", -1},
      {u"007", 7},
  };
  for (const auto& [text, value] : good) {
    // Traces the length, as a char16_t string cannot be streamed into the message.
    SCOPED_TRACE(std::u16string(text).size());
    EXPECT_EQ(TryStrToInt(std::u16string_view(text)), std::optional<int>(value));
  }
}

TEST(StrToInt, RejectsEverythingElseWithTheClassLibrarysMessage) {
  for (const char16_t* text : {u"", u" ", u"12 ", u"1.5", u"abc", u"$", u"0x", u"--1",
                               u"2147483648", u"-2147483649", u"$100000000", u"1e3", u"\u0661"}) {
    EXPECT_FALSE(TryStrToInt(std::u16string_view(text)).has_value());
  }
  try {
    StrToInt(UnicodeString(u"12a"));
    FAIL() << "no exception";
  } catch (const EConvertError& error) {
    EXPECT_STREQ(error.what(), "'12a' is not a valid integer value");
  }
}

}  // namespace
