// The scenario player's script: one command a line, "#" starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/Types.h"

namespace play {

struct BoardCommand {
  std::string productName;
};
struct MoveCommand {
  int x = 0, y = 0;
};
struct PressCommand {
  int x = 0, y = 0;
  TMouseButton button = mbLeft;
};
struct ReleaseCommand {
  int x = 0, y = 0;
  TMouseButton button = mbLeft;
};
struct ClickCommand {
  int x = 0, y = 0;
};
// Turns the wheel over a point: notches > 0 up (away from the user), < 0 down.
struct WheelCommand {
  int x = 0, y = 0;
  int notches = 0;
};
struct WaitCommand {
  int milliseconds = 0;
};
struct TickCommand {};
struct TypeCommand {
  std::string text;
};
struct KeyCommand {
  std::string name;
};
struct ShotCommand {
  std::string file;
};
struct MessagesCommand {};
struct ExpectNoMessageCommand {};
// Window messages as another process would send them (message, wParam, lParam).
struct SendCommand {
  unsigned message = 0;
  unsigned long wParam = 0;
  long lParam = 0;
};

using Command = std::variant<BoardCommand, MoveCommand, PressCommand, ReleaseCommand, ClickCommand,
                             WheelCommand, WaitCommand, TickCommand, TypeCommand, KeyCommand,
                             ShotCommand, MessagesCommand, ExpectNoMessageCommand, SendCommand>;

struct ScriptLine {
  int number = 0;  // 1-based line in the script file
  Command command;
};

struct ParseError {
  int line = 0;
  std::string why;
};

struct Script {
  std::vector<ScriptLine> lines;
  std::optional<std::string> board;  // from a "board" command on the first command line
};

// Parses a whole script. Blank lines and comments are skipped; the first bad line is an error.
// "board" is accepted only as the first command.
std::variant<Script, ParseError> ParseScript(std::string_view text);

}  // namespace play
