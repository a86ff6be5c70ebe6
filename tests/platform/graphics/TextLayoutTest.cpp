/*
 * Checks how TextLayout splits text into lines and measures it under the DT_ format flags.
 * Characters are measured at a fixed 10 pixels each, so every expected width is a character count
 * times ten. Each test builds a layout from a width callback and TextLayoutOptions. It then
 * compares the resulting lines' text, underline index and width, or the result of Width, against
 * tables of cases. The last test checks that ToCodePoints turns UTF-16 and UTF-8 input into the
 * same char32_t string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextLayout.h"
#include "platform/Types.h"

namespace {

using platform::TextLayout;
using platform::TextLayoutOptions;

// Every character 10 pixels wide, so widths read as character counts.
std::vector<std::u32string> Lines(std::u32string_view text, unsigned format, int maxWidth = 1000) {
  const TextLayout layout([](char32_t) { return 10; }, TextLayoutOptions{format, maxWidth, 40});
  std::vector<std::u32string> result;
  // Only each line's text is kept here, so these helper-based tests ignore underline and width;
  // the prefix test reads those fields directly.
  for (const auto& line : layout.Lines(text)) result.push_back(line.text);
  return result;
}

using Expected = std::vector<std::u32string>;

TEST(TextLayout, LineBreaksUnlessSingleLine) {
  struct {
    std::u32string text;
    unsigned format;
    Expected lines;
  } cases[] = {
      {U"ab\ncd\r\nef\rg", DT_LEFT, {U"ab", U"cd", U"ef", U"g"}},
      {U"a\n\nb", DT_LEFT, {U"a", U"", U"b"}},
      {U"a\n", DT_LEFT, {U"a"}},
      {U"\n", DT_LEFT, {U""}},
      {U"ab\ncd", DT_SINGLELINE, {U"ab\ncd"}},
      {U"", DT_LEFT, {}},
  };
  // \r\n counts as one break and a lone \r as another. A trailing newline ends the last line
  // without adding an empty one, but "\n" alone still yields one empty line, and empty text yields
  // no lines. DT_SINGLELINE keeps the \n inside its single line.
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, c.format), c.lines);
}

TEST(TextLayout, PrefixesUnderlineTheNextCharacter) {
  struct {
    std::u32string text;
    unsigned format;
    std::u32string shown;
    int underlined;
  } cases[] = {
      {U"&File", 0, U"File", 0},
      {U"Save &as", 0, U"Save as", 5},
      {U"Fish && Chips", 0, U"Fish & Chips", -1},
      {U"end&", 0, U"end", -1},
      {U"&File", DT_NOPREFIX, U"&File", -1},
  };
  // A && pair shows as one & and underlines nothing (-1), and a trailing & is dropped. The
  // underline index counts shown characters: in "Save &as" the a lands at index 5, after "Save ".
  for (const auto& c : cases) {
    const TextLayout withFormat([](char32_t) { return 10; }, TextLayoutOptions{c.format, 1000, 0});
    const auto lines = withFormat.Lines(c.text);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, c.shown);
    EXPECT_EQ(lines[0].underlined, c.underlined);
    // Width counts only shown characters, so "&File" measures 40, not 50, unless DT_NOPREFIX keeps
    // the &.
    EXPECT_EQ(lines[0].width, 10 * static_cast<int>(c.shown.size()));
  }
}

TEST(TextLayout, WordBreakWrapsAtSpacesWithoutSplittingWords) {
  struct {
    const char* name;
    std::u32string text;
    int width;
    Expected lines;
  } cases[] = {
      {"two words fit exactly", U"aaa bbb ccc", 70, {U"aaa bbb", U"ccc"}},
      {"one pixel less", U"aaa bbb ccc", 69, {U"aaa", U"bbb", U"ccc"}},
      {"a long word stays whole", U"abcdefghij kl", 50, {U"abcdefghij", U"kl"}},
      {"spaces at a break vanish", U"aa   bb", 30, {U"aa", U"bb"}},
      {"spaces may hang past the edge", U"aa   bb", 20, {U"aa", U"bb"}},
      {"leading spaces stay", U"  aa", 100, {U"  aa"}},
      {"zero width gives a word a line", U"aa bb", 0, {U"aa", U"bb"}},
      {"line breaks still count", U"aa\nbb cc", 50, {U"aa", U"bb cc"}},
  };
  // "aaa bbb" is 70 pixels wide, so it fits at exactly 70; at 69 each word needs its own line. A
  // word wider than the limit is never split, and spaces at a break are dropped even where they
  // would run past the edge. Leading spaces of a line are kept.
  for (const auto& c : cases) EXPECT_EQ(Lines(c.text, DT_WORDBREAK, c.width), c.lines) << c.name;
}

TEST(TextLayout, EndEllipsisCutsLinesThatDoNotFit) {
  // At 60 pixels the ellipsis takes 30, which leaves room for three characters, so the line is 60
  // wide; text that already fits stays whole.
  EXPECT_EQ(Lines(U"abcdefghij", DT_END_ELLIPSIS, 60), (Expected{U"abc..."}));
  EXPECT_EQ(Lines(U"abcdef", DT_END_ELLIPSIS, 60), (Expected{U"abcdef"}));
  // The line shrinks to the ellipsis alone, even though its 30 pixels exceed the 20 allowed.
  EXPECT_EQ(Lines(U"abcdefghij", DT_END_ELLIPSIS, 20), (Expected{U"..."}));
  // Measuring ignores the ellipsis: the caller asks how much room the whole text needs.
  EXPECT_EQ(Lines(U"abcdefghij", DT_END_ELLIPSIS | DT_CALCRECT, 60), (Expected{U"abcdefghij"}));
}

TEST(TextLayout, ExpandedTabsJumpToTheNextStop) {
  const TextLayout expanded([](char32_t) { return 10; },
                            TextLayoutOptions{DT_EXPANDTABS, 1000, 40});
  // Tab stops are 40 apart. For "a\tb", a ends at 10, the tab jumps to 40, and b adds 10, giving
  // 50. After "abcd" the pen already stands at 40, so the tab moves on to 80 and the total is 90.
  EXPECT_EQ(expanded.Width(U"a\tb"), 50);
  EXPECT_EQ(expanded.Width(U"abcd\tb"), 90);
  const TextLayout plain([](char32_t c) { return c == U'\t' ? 0 : 10; },
                         TextLayoutOptions{0, 1000, 40});
  // Without DT_EXPANDTABS the tab is measured like any other character, here as 0 by the callback,
  // so "a\tb" is 20.
  EXPECT_EQ(plain.Width(U"a\tb"), 20);
}

TEST(TextLayout, DecodesBothEncodingsAlike) {
  // The same text, with a character outside the BMP, arrives once as a surrogate pair and once as
  // four UTF-8 bytes; both must decode to identical code points.
  EXPECT_EQ(platform::ToCodePoints(std::u16string_view(u"Gr\u00FC\u00DFe \U0001F600")),
            U"Gr\u00FC\u00DFe \U0001F600");
  EXPECT_EQ(platform::ToCodePoints(std::string_view("Gr\xC3\xBC\xC3\x9F"
                                                    "e \xF0\x9F\x98\x80")),
            U"Gr\u00FC\u00DFe \U0001F600");
  const char16_t lone[] = {u'a', 0xD800, u'b'};
  // A high surrogate followed by a non-surrogate becomes U+FFFD, and decoding goes on with the
  // next unit.
  EXPECT_EQ(platform::ToCodePoints(std::u16string_view(lone, 3)), U"a\uFFFDb");
}

}  // namespace
