/*
 * Checks TEdit text editing by sending keys straight to the control. A table of EditCase entries
 * gives a start text, a list of inputs and the expected text and caret; Apply passes typed strings
 * one UTF-16 unit at a time to KeyPress and named keys to KeyDown. Further tests cover MaxLength
 * and OnChange, characters stored as two UTF-16 units, cutting of SetText and paste to MaxLength,
 * and copying through Clipboard::Instance.
 */
#include "platform/TEdit.h"

#include "platform/TForm.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/Clipboard.h"

namespace {

// A key code with its modifier state; without modifiers the shift set is empty.
struct Key {
  unsigned short code;
  TShiftState shift{};
};
using Input = std::variant<std::u16string, Key>;  // typed characters, or one key

struct EditCase {
  const char* name;
  std::u16string start;
  std::vector<Input> inputs;
  std::u16string expected;
  std::size_t caret;
};

// The code is copied into a local before KeyDown, as the other KeyDown calls here also pass a
// named variable.
void Apply(TEdit& edit, const Input& input) {
  if (const auto* typed = std::get_if<std::u16string>(&input)) {
    for (char16_t c : *typed) edit.KeyPress(c);
  } else {
    unsigned short code = std::get<Key>(input).code;
    edit.KeyDown(code, std::get<Key>(input).shift);
  }
}

const Key kBack{VK_BACK}, kDelete{VK_DELETE}, kLeft{VK_LEFT}, kRight{VK_RIGHT}, kHome{VK_HOME},
    kEnd{VK_END}, kSelectAll{'A', {ssCtrl}}, kShiftLeft{VK_LEFT, {ssShift}};

TEST(EditTest, KeysEditTextAndMoveCaret) {
  // Each case gives a name, start text, inputs, expected text and expected caret position.
  const std::vector<EditCase> cases = {
      {"typing appends", u"", {u"abc"}, u"abc", 3},
      {"backspace at start does nothing", u"ab", {kHome, kBack}, u"ab", 0},
      {"backspace removes before caret", u"abc", {kLeft, kBack}, u"ac", 1},
      {"delete at end does nothing", u"ab", {kDelete}, u"ab", 2},
      {"delete removes after caret", u"abc", {kHome, kDelete}, u"bc", 0},
      {"home then type inserts at front", u"bc", {kHome, u"a"}, u"abc", 1},
      {"end after home goes back", u"abc", {kHome, kEnd, u"d"}, u"abcd", 4},
      {"left and right stop at the ends",
       u"ab",
       {kRight, kRight, kHome, kLeft, kLeft, u"x"},
       u"xab",
       1},
      {"select all then type replaces", u"hello", {kSelectAll, u"x"}, u"x", 1},
      {"select all then backspace empties", u"hello", {kSelectAll, kBack}, u"", 0},
      {"shift+left selects, typing replaces", u"abc", {kShiftLeft, kShiftLeft, u"Z"}, u"aZ", 2},
      {"control characters are not inserted", u"a", {std::u16string(u"\r\t\x7f")}, u"a", 1},
      {"non-latin characters are typed",
       u"",
       {std::u16string(u"\u00e9\u4e2d")},
       u"\u00e9\u4e2d",
       2},
  };
  // Every case gets a fresh TEdit, so no selection or caret carries over.
  for (const auto& c : cases) {
    TEdit edit;
    edit.SetText(c.start);
    for (const auto& input : c.inputs) Apply(edit, input);
    EXPECT_EQ(edit.Text(), c.expected) << c.name;
    EXPECT_EQ(edit.CaretPos(), c.caret) << c.name;
  }
}

TEST(EditTest, MaxLengthRefusesTheSixteenthCharacterAndOnChangeFiresOnlyOnChanges) {
  TEdit edit;
  edit.SetMaxLength(15);
  int changes = 0;
  edit.OnChange = [&](TObject*) { ++changes; };
  // Each of the 15 accepted characters changes the text once, giving 15 changes.
  for (char16_t c : std::u16string(u"abcdefghijklmno")) edit.KeyPress(c);
  EXPECT_EQ(changes, 15);
  char16_t sixteenth = u'p';
  edit.KeyPress(sixteenth);
  EXPECT_EQ(edit.Text(), u"abcdefghijklmno");
  EXPECT_EQ(changes, 15) << "refused input is no change";

  unsigned short key = VK_DELETE;  // caret at the end: nothing to delete
  edit.KeyDown(key, {});
  // Home moves only the caret, so the count stays at 15.
  key = VK_HOME;
  edit.KeyDown(key, {});
  EXPECT_EQ(changes, 15);
  key = VK_DELETE;
  // With the caret at the front, Delete removes 'a', which is the sixteenth change.
  edit.KeyDown(key, {});
  EXPECT_EQ(changes, 16);
  edit.SetText(edit.Text());
  EXPECT_EQ(changes, 16) << "setting the same text is no change";
}

TEST(EditTest, ACharacterBeyondSixteenBitsIsTypedWholeOrNotAtAll) {
  TEdit edit;
  edit.SetMaxLength(3);
  // 'a' takes one unit and the emoji two, which fills MaxLength 3 exactly.
  for (char16_t c : std::u16string(u"a😀")) edit.KeyPress(c);
  EXPECT_EQ(edit.Text(), u"a😀");
  for (char16_t c : std::u16string(u"😀")) edit.KeyPress(c);
  EXPECT_EQ(edit.Text(), u"a😀") << "one unit of room is not enough for two";
  // 0xDC00 is a low surrogate with no high surrogate before it.
  char16_t lone = 0xDC00;
  edit.KeyPress(lone);
  EXPECT_EQ(edit.Text(), u"a😀") << "a stray second half is no character";
}

TEST(EditTest, SetTextAndPasteAreCutToMaxLength) {
  TEdit edit;
  edit.SetMaxLength(5);
  // Nine characters are cut to the first five.
  edit.SetText(u"123456789");
  EXPECT_EQ(edit.Text(), u"12345");

  edit.SetText(u"ab");
  // Dropping CR LF leaves "linebreak"; "ab" leaves room for three units, so "lin" is inserted and
  // the caret ends at 5.
  platform::Clipboard::Instance().SetText(u"line\r\nbreak");
  unsigned short paste = 'V';
  edit.KeyDown(paste, {ssCtrl});
  EXPECT_EQ(edit.Text(), u"ablin") << "line breaks dropped, the rest cut to fit";
  EXPECT_EQ(edit.CaretPos(), 5u);
}

TEST(EditTest, CopyPutsTheSelectionOnTheClipboard) {
  TEdit edit;
  edit.SetText(u"copy me");
  unsigned short key = 'A';
  // Ctrl+A selects the whole text so that Ctrl+C copies all of it.
  edit.KeyDown(key, {ssCtrl});
  key = 'C';
  edit.KeyDown(key, {ssCtrl});
  EXPECT_EQ(platform::Clipboard::Instance().Text(), u"copy me");
  EXPECT_EQ(edit.Text(), u"copy me");
}

}  // namespace
