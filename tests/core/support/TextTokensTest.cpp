/*
 * Tests the line tokenizer and its helpers. Text quoted by QuoteText must read back byte for byte
 * as one quoted token between plain words, and broken lines are refused with a message naming the
 * fault. ParseInteger takes decimal with an optional minus, or 0x hex, within 64 bits, and
 * SplitLines splits at \n or \r\n.
 */
#include "core/support/TextTokens.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(TextTokens, QuotedTextsRoundTripEveryByte) {
  std::string every;
  // Every byte value except NUL.
  for (int c = 1; c < 256; ++c) every += static_cast<char>(c);
  for (const std::string& text :
       {std::string(), std::string("plain"), std::string("say \"hi\"\\now\n\r\t"), every}) {
    auto tokens = TokenizeLine("name " + QuoteText(text) + " tail");
    ASSERT_TRUE(tokens) << tokens.Error();
    ASSERT_EQ(tokens.Value().size(), 3u);
    EXPECT_TRUE(tokens.Value()[1].quoted);
    EXPECT_EQ(tokens.Value()[1].text, text);
    EXPECT_EQ(tokens.Value()[2].text, "tail");
  }
}

TEST(TextTokens, RejectsBrokenLines) {
  const std::pair<const char*, const char*> cases[] = {
      {"a \"open", "no closing quote"},    {"a \"x\"y", "followed by a blank"},
      {"a wo\"rd", "quote inside a word"}, {"a \"\\q\"", "unknown escape"},
      {"a \"\\x4\"", "bad \\x escape"},    {"a \"\\", "no closing quote"},
      {"a b\x01", "control character"},
  };
  for (const auto& [line, message] : cases) {
    auto tokens = TokenizeLine(line);
    ASSERT_FALSE(tokens) << line;
    EXPECT_NE(tokens.Error().find(message), std::string::npos) << line << ": " << tokens.Error();
  }
}

TEST(TextTokens, ParsesIntegers) {
  EXPECT_EQ(ParseInteger("42"), 42);
  EXPECT_EQ(ParseInteger("-7"), -7);
  EXPECT_EQ(ParseInteger("0x04080024"), 0x04080024);
  EXPECT_EQ(ParseInteger("-9223372036854775808"), INT64_MIN);
  // A plus sign, a trailing blank, one past INT64_MAX and seventeen hex digits are each refused.
  for (const char* bad :
       {"", "-", "0x", "12a", "1 ", "+1", "9223372036854775808", "0x1FFFFFFFFFFFFFFFF"})
    EXPECT_EQ(ParseInteger(bad), std::nullopt) << bad;
}

TEST(TextTokens, SplitsLinesWithAnyLineEnd) {
  // A blank line inside the text is kept, but a final line end adds no empty line, and empty text
  // has no lines.
  EXPECT_EQ(SplitLines("a\r\nb\n\nc"), (std::vector<std::string_view>{"a", "b", "", "c"}));
  EXPECT_EQ(SplitLines("a\n"), (std::vector<std::string_view>{"a"}));
  EXPECT_TRUE(SplitLines("").empty());
}

}  // namespace
}  // namespace core
