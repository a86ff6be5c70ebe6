/*
 * Tests Utf8ToCp437 and Cp437ToUtf16. A character that code page 437 has becomes its one byte, and
 * anything else becomes '?'. A NUL ends the name in both directions, and the output stops after
 * the given number of characters. A valid character with no byte costs one '?' whatever its
 * length, while each refused byte of a malformed, overlong or surrogate sequence gives its own
 * '?', as the two-byte overlong and three-byte surrogate cases show.
 */
#include "core/support/Cp437.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(Cp437, ConvertsWhatCodePage437HasAndMarksTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"VANTARA VKA/GEN3 R2.0", "VANTARA VKA/GEN3 R2.0"},
      {"Stra\xC3\x9F"
       "e \xC3\x84 \xC3\xA9",
       "Stra\xE1"
       "e \x8E \x82"},                                                   // ß Ä é
      {"\xE2\x95\x94\xE2\x96\x88\xC2\xA0\xCF\x80", "\xC9\xDB\xFF\xE3"},  // ╔ █ nbsp π
      {"\xE2\x82\xAC 5", "? 5"},                                         // € is missing
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},                                // one ? per character
      {"\xF0\x9F\x98\x80!", "?!"},                                       // outside the BMP
      {"a\xFF"
       "b",
       "a?b"},                           // not UTF-8
      {"a\xC3", "a?"},                   // cut short at the end
      {"a\xC3(b", "a?(b"},               // cut short inside
      {"\xC0\xAF", "??"},                // overlong
      {"\xED\xA0\x80", "???"},           // surrogate
      {std::string("ab\0cd", 5), "ab"},  // NUL ends the name
  };
  for (const auto& [utf8, expected] : cases) EXPECT_EQ(Utf8ToCp437(utf8, 511), expected) << utf8;
}

TEST(Cp437, StopsAtTheCharacterLimit) {
  // The limit counts characters, not input bytes, so 1200 bytes of two-byte é give exactly 511
  // single bytes.
  EXPECT_EQ(Utf8ToCp437(std::string(600, 'A'), 511), std::string(511, 'A'));
  std::string accented;
  for (int i = 0; i < 600; ++i) accented += "\xC3\xA9";
  EXPECT_EQ(Utf8ToCp437(accented, 511), std::string(511, '\x82'));
  EXPECT_EQ(Utf8ToCp437("abc", 511), "abc");
}

TEST(Cp437, ReadsBackWhatItWrote) {
  const std::string name = "VANTARA VK\u00c4 \u03b1\u00b0";
  const std::string cp437 = Utf8ToCp437(name, 511);
  EXPECT_EQ(cp437, "VANTARA VK\x8e \xe0\xf8");
  EXPECT_EQ(Cp437ToUtf16(cp437), u"VANTARA VK\u00c4 \u03b1\u00b0");
  EXPECT_EQ(Cp437ToUtf16(std::string("AB\0CD", 5)), u"AB");
}

}  // namespace
}  // namespace core
