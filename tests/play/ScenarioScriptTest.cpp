// The scenario player's script language: good lines, bad lines, and the key names.
#include <gtest/gtest.h>

#include "KeyNames.h"
#include "ScenarioScript.h"
#include "platform/TForm.h"

namespace play {
namespace {

// Returns the parsed Script, or records a test failure with the error's line and reason and
// returns an empty Script so the test still reaches its own asserts.
Script Parsed(std::string_view text) {
  auto result = ParseScript(text);
  if (auto* error = std::get_if<ParseError>(&result)) {
    ADD_FAILURE() << "line " << error->line << ": " << error->why;
    return {};
  }
  return std::get<Script>(result);
}

TEST(ScenarioScript, ReadsEveryCommandWithItsLineNumber) {
  const Script script = Parsed(
      "board VANTARA VKA/GEN3 R2.0   # the board\n"
      "\n"
      "move 10 20\n"
      "press 1 2 right\n"
      "release 3 4\n"
      "click 5 6\n"
      "wait 3000\n"
      "tick\n"
      "type Top Fan\n"
      "key ctrl+a\n"
      "shot out/frame.png\n"
      "messages\n"
      "expect-no-message\n"
      "send 1024 0x155\n");
  // The trailing comment and spaces are stripped, and the board is kept apart from the command
  // lines.
  ASSERT_EQ(script.board, "VANTARA VKA/GEN3 R2.0");
  // Fourteen text lines minus the board line and the blank line leave 12 commands; line numbers
  // count text lines, so move is on 3.
  ASSERT_EQ(script.lines.size(), 12u);
  EXPECT_EQ(script.lines[0].number, 3);
  const auto& press = std::get<PressCommand>(script.lines[1].command);
  EXPECT_EQ(press.button, mbRight);
  // Release without a button name defaults to the left button.
  EXPECT_EQ(std::get<ReleaseCommand>(script.lines[2].command).button, mbLeft);
  EXPECT_EQ(std::get<WaitCommand>(script.lines[4].command).milliseconds, 3000);
  EXPECT_EQ(std::get<TypeCommand>(script.lines[6].command).text, "Top Fan");
  EXPECT_EQ(std::get<ShotCommand>(script.lines[8].command).file, "out/frame.png");
  const auto& send = std::get<SendCommand>(script.lines[11].command);
  EXPECT_EQ(send.message, 1024u);
  // WPARAM is read from hex notation.
  EXPECT_EQ(send.wParam, 0x155u);
}

TEST(ScenarioScript, RejectsBadLinesNamingTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* why;
  };
  const Case cases[] = {
      {"move 10\n", 1, "move expects X Y"},
      {"move a b\n", 1, "X and Y must be whole numbers"},
      {"click 1 2 right\n", 1, "click expects X Y"},
      {"press 1 2 sideways\n", 1, "unknown mouse button 'sideways'"},
      {"wait -5\n", 1, "wait expects milliseconds >= 0"},
      {"tick now\n", 1, "tick takes no arguments"},
      {"# comment\nfly 1 2\n", 2, "unknown command 'fly'"},
      {"move 1 2\nboard VANTARA VKB\n", 2, "board is only allowed as the first command"},
      {"shot\n", 1, "shot expects FILE.png"},
      {"send 1024\n", 1, "send expects MESSAGE WPARAM [LPARAM] as numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto result = ParseScript(c.text);
    ASSERT_TRUE(std::holds_alternative<ParseError>(result));
    const auto& error = std::get<ParseError>(result);
    EXPECT_EQ(error.line, c.line);
    // Only a substring of the reason must match, so the message may carry more detail.
    EXPECT_NE(error.why.find(c.why), std::string::npos) << error.why;
  }
}

TEST(KeyNames, NamesModifiersAndLetters) {
  // Key names are matched without regard to case, and a letter after ctrl+ yields the upper-case
  // code.
  EXPECT_EQ(ParseKeyName("Return")->code, VK_RETURN);
  EXPECT_EQ(ParseKeyName("BACKSPACE")->code, VK_BACK);
  const auto selectAll = ParseKeyName("ctrl+a");
  ASSERT_TRUE(selectAll);
  EXPECT_EQ(selectAll->code, 'A');
  EXPECT_TRUE(selectAll->shift.Contains(ssCtrl));
  const auto shiftedEnd = ParseKeyName("shift+End");
  ASSERT_TRUE(shiftedEnd);
  EXPECT_EQ(shiftedEnd->code, VK_END);
  EXPECT_TRUE(shiftedEnd->shift.Contains(ssShift));
  // A modifier with no key after it, and an unknown name, both yield nothing.
  EXPECT_FALSE(ParseKeyName("ctrl+"));
  EXPECT_FALSE(ParseKeyName("PageSideways"));
}

}  // namespace
}  // namespace play
