/*
 * Tests ParseItemStore, the parser for the line-based item store text, and FormatItemLine, which
 * writes one item back as a line. A store is an optional 'board' line, then 'group N' lines each
 * followed by item lines. String items take 'option' lines and number items take 'extra' lines.
 * The parser accepts comments, blank lines, indentation and CRLF endings. It checks each id
 * against its group and kind, each value and default against the options, and the size of the
 * argument lists built from the items. Every rejection names its line, and the tests match part of
 * that message.
 */
#include "ItemStoreParser.h"
#include "core/support/TextTokens.h"

#include <gtest/gtest.h>

namespace noracpi {
namespace {

// Mixes CRLF and LF endings, a blank line, indented and unindented lines and a comment inside a
// group, all of which must parse.
constexpr const char* kGoodStore =
    "# firmware of a test board\r\n"
    "board \"TEST BOARD\"\r\n"
    "\n"
    "group 4\n"
    "   # a comment inside a group\n"
    "number 0x04010010 \"Shutdown Temperature\" value 2 default 1 mantissa 8500 exponent 0 step "
    "500 count 4\n"
    "  extra \"Disabled\"\n"
    "string 0x04080024 \"Fan Overtime\" value 4\n"
    "  option \"Disabled\"\n  option \"1 Minute\"\n  option \"3 Minutes\"\n  option \"5 "
    "Minutes\"\n  option \"10 Minutes\"\n"
    "boolean 0x04070025 \"Fan Stop\" value 1\n"
    "group 6\n"
    "string 0x06080001 \"CPU_FAN\" value 0\n"
    "  option \"PWM Mode\"\n";

TEST(ItemStoreParser, ReadsGroupsItemsAndTheirTexts) {
  auto store = ParseItemStore(kGoodStore);
  ASSERT_TRUE(store) << store.Error();
  const ItemStore& s = store.Value();
  EXPECT_EQ(s.board, "TEST BOARD");
  ASSERT_EQ(s.groups.size(), 2u);
  EXPECT_EQ(s.groups[0].number, 4u);
  ASSERT_EQ(s.groups[0].items.size(), 3u);

  const FirmwareItem& number = s.groups[0].items[0];
  EXPECT_EQ(number.type, ItemType::Number);
  EXPECT_EQ(number.name, "Shutdown Temperature");
  EXPECT_EQ(number.value, 2);
  EXPECT_EQ(number.defaultValue, 1);
  EXPECT_EQ(number.mantissa, 8500);
  EXPECT_EQ(number.step, 500);
  EXPECT_EQ(number.count, 4);
  EXPECT_EQ(number.texts, std::vector<std::string>{"Disabled"});
  // A number item's options are its count plus its extra texts: 4 + 1 = 5.
  EXPECT_EQ(number.OptionCount(), 5);
  EXPECT_EQ(number.line, 5u);

  const FirmwareItem* overtime = s.FindItem(0x04080024);
  ASSERT_NE(overtime, nullptr);
  EXPECT_EQ(overtime->type, ItemType::String);
  EXPECT_EQ(overtime->texts.size(), 5u);
  EXPECT_EQ(overtime->texts[4], "10 Minutes");
  // An item without 'default' gets 0.
  EXPECT_EQ(overtime->defaultValue, 0);
  EXPECT_EQ(s.FindItem(0x04070025)->value, 1);
  EXPECT_EQ(s.FindItem(0x06080001)->name, "CPU_FAN");
  // FindItem returns nullptr for an id found in no group.
  EXPECT_EQ(s.FindItem(0x06080002), nullptr);
  // ItemCount covers every group: three items in group 4 and one in group 6.
  EXPECT_EQ(s.ItemCount(), 4u);
}

TEST(ItemStoreParser, ItemLinesReadBackAsTheSameItem) {
  auto store = ParseItemStore(kGoodStore);
  ASSERT_TRUE(store);
  // Rebuilds group 4 from FormatItemLine and the quoted texts, so parsing this output must give
  // back the same lines and texts.
  std::string text = "group 4\n";
  for (const FirmwareItem& item : store.Value().groups[0].items) {
    text += FormatItemLine(item) + "\n";
    // Extra texts belong to number items and options to the others; the boolean has no texts, so
    // it gets no text lines.
    const char* keyword = item.type == ItemType::Number ? "extra " : "option ";
    for (const std::string& option : item.texts) text += keyword + core::QuoteText(option) + "\n";
  }
  auto again = ParseItemStore(text);
  ASSERT_TRUE(again) << again.Error();
  for (std::size_t i = 0; i < 3; ++i) {
    const FirmwareItem& a = store.Value().groups[0].items[i];
    const FirmwareItem& b = again.Value().groups[0].items[i];
    EXPECT_EQ(FormatItemLine(a), FormatItemLine(b));
    EXPECT_EQ(a.texts, b.texts);
  }
}

TEST(ItemStoreParser, EmptyStoreHasNoGroups) {
  auto store = ParseItemStore("# nothing yet\n");
  ASSERT_TRUE(store);
  EXPECT_TRUE(store.Value().groups.empty());
}

TEST(ItemStoreParser, RejectsMalformedStoresNamingTheLine) {
  // 256 bytes, one more than an item name may hold.
  const std::string longText(256, 'a');
  std::string crowdedGroup = "group 1\n";
  // A group list is a 4-byte count plus 12 bytes per id, so 341 items fill 4 + 341 × 12 = 4096
  // bytes and 342 is one too many. These ids are written in decimal.
  for (int i = 0; i < 342; ++i)
    crowdedGroup += "boolean " + std::to_string(0x01070000 + i) + " \"b\" value 0\n";
  std::string hugeString = "group 1\nstring 0x01080001 \"s\" value 0\n";
  // Each 250-byte option takes 8 + 252 bytes after its NUL and padding, 260 in all, so 20 of them
  // alone come to 5200 bytes.
  for (int i = 0; i < 20; ++i) hugeString += "option \"" + longText.substr(0, 250) + "\"\n";

  // The id's top byte is its group and the field below it its kind: 0x06070025 is refused under
  // group 4, kind 7 under a string item and kind 8 under a number item. A boolean has 2 options,
  // so value 2 is out; a number with count 2 and one extra has 3, so value 3 is out. The open
  // quote sits at column 8 because 'option ' fills the first 7. An 'option' after a 'group' line
  // no longer follows a string item.
  const std::pair<std::string, std::string> cases[] = {
      {"grup 4\n", "line 1: unknown keyword 'grup'"},
      {"\"group\" 4\n", "line 1: a line must start with a keyword"},
      {"boolean 0x04070025 \"Fan Stop\" value 0\n",
       "line 1: an item before the first 'group' line"},
      {"group 256\n", "line 1: expected 'group N' with N from 0 to 255"},
      {"group 4\ngroup 4\n", "line 2: group 4 appears twice"},
      {"group 4\nboolean 0x06070025 \"x\" value 0\n",
       "line 2: the id 0x06070025 belongs to group 6, not to group 4"},
      {"group 4\nstring 0x04070025 \"x\" value 0\noption \"a\"\n",
       "line 2: the kind 7 of the id 0x04070025 does not fit a string item"},
      {"group 4\nnumber 0x04080001 \"x\" value 0 mantissa 1 exponent 0 step 1 count 1\n",
       "does not fit a number item"},
      {"group 4\nboolean 0x04070025 \"a\" value 0\nboolean 0x04070025 \"b\" value 0\n",
       "line 3: the id 0x04070025 appears twice"},
      {"group 4\nboolean 0x4070025x \"a\" value 0\n", "line 2: expected an item id"},
      {"group 4\nboolean 0x04070025 a value 0\n",
       "line 2: expected the item name as a quoted text"},
      {"group 4\nboolean 0x04070025 \"" + longText + "\" value 0\n", "longer than 255 bytes"},
      {"group 4\nboolean 0x04070025 \"a\\x00\" value 0\n", "holds a NUL byte"},
      {"group 4\nboolean 0x04070025 \"a\" value 2\n",
       "line 2: the value 2 is not one of the item's 2 options"},
      {"group 4\nboolean 0x04070025 \"a\" value 0 default 5\n", "the default 5 is not one of"},
      {"group 4\nboolean 0x04070025 \"a\"\n", "line 2: the field 'value' is missing"},
      {"group 4\nboolean 0x04070025 \"a\" value\n", "the field 'value' has no value"},
      {"group 4\nboolean 0x04070025 \"a\" value x\n", "the field 'value' needs a number"},
      {"group 4\nboolean 0x04070025 \"a\" value 0 value 1\n", "the field 'value' appears twice"},
      {"group 4\nboolean 0x04070025 \"a\" value 0 mantissa 1\n", "unknown field 'mantissa'"},
      {"group 4\nnumber 0x04000001 \"n\" value 0 mantissa 1 exponent 0 step 1\n",
       "the field 'count' is missing"},
      {"group 4\nnumber 0x04000001 \"n\" value 0 mantissa 8388608 exponent 0 step 1 count 1\n",
       "'mantissa' must lie between -8388608 and 8388607"},
      {"group 4\nnumber 0x04000001 \"n\" value 0 mantissa 1 exponent 128 step 1 count 1\n",
       "'exponent' must lie between"},
      {"group 4\nnumber 0x04000001 \"n\" value 0 mantissa 1 exponent 0 step 1 count 0\n",
       "'count' must lie between 1"},
      {"group 4\nnumber 0x04000001 \"n\" value 3 mantissa 1 exponent 0 step 1 count 2\nextra "
       "\"a\"\n",
       "line 2: the value 3 is not one of the item's 3 options"},
      {"group 4\nstring 0x04080024 \"s\" value 0\n",
       "line 2: a string item needs at least one option"},
      {"group 4\nstring 0x04080024 \"s\" value 0\noption \"a\"\ngroup 5\noption \"b\"\n",
       "line 5: 'option' must follow a string item"},
      {"group 4\nboolean 0x04070025 \"a\" value 0\nextra \"a\"\n",
       "line 3: 'extra' must follow a number item"},
      {"group 4\nstring 0x04080024 \"s\" value 0\noption x\n",
       "line 3: expected the option as a quoted text"},
      {"group 4\nstring 0x04080024 \"s\" value 0\noption \"a\" \"b\"\n",
       "line 3: unexpected words after the text"},
      {"group 4\nstring 0x04080024 \"s\" value 0\noption \"a\n",
       "line 3: the text at column 8 has no closing quote"},
      {"group 4\nboard \"B\"\n", "line 2: 'board' must come once, before the first group"},
      {"board \"A\"\nboard \"B\"\n", "line 2: 'board' must come once"},
      {crowdedGroup, "group 1 has too many items for a 4096-byte list"},
      {hugeString, "the item's description does not fit in 4096 bytes"},
  };
  // Each text must fail with an error containing the expected part; both texts are printed when it
  // does not.
  for (const auto& [text, message] : cases) {
    auto store = ParseItemStore(text);
    ASSERT_FALSE(store) << text;
    EXPECT_NE(store.Error().find(message), std::string::npos)
        << "got: " << store.Error() << "\nwanted: " << message;
  }
}

}  // namespace
}  // namespace noracpi
