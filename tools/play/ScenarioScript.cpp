/*
 * Parses scenario text into a Script. ParseScript reads the text line by line, drops '#' comments
 * and blank lines, and splits each line into a command word and its arguments. ParseCommand then
 * checks the argument count and numbers, and either builds one Command alternative or returns an
 * error message. An optional board line must come before every other command, and the first bad
 * line stops parsing with its line number.
 */
#include "ScenarioScript.h"

#include <charconv>
#include <sstream>

namespace play {
namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  // last always exists here, because first found a non-blank character.
  return s.substr(first, last - first + 1);
}

// Splits at the first blank: the command word and the rest of the line.
std::pair<std::string_view, std::string_view> SplitWord(std::string_view s) {
  const auto blank = s.find_first_of(" \t");
  if (blank == std::string_view::npos) return {s, {}};
  // The rest is trimmed, so extra blanks collapse: "move   10 20" gives "move" and "10 20".
  return {s.substr(0, blank), Trim(s.substr(blank))};
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (!s.empty()) {
    auto [word, rest] = SplitWord(s);
    words.push_back(word);
    s = rest;
  }
  return words;
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& out) {
  // end is taken before the prefix is removed, so it still marks the end of the whole text.
  const auto* end = text.data() + text.size();
  auto base = 10;
  // A 0x or 0X prefix followed by at least one digit selects base 16, so "0x1F" gives 31. A bare
  // "0x" stays decimal and fails at the x.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  const auto result = std::from_chars(text.data(), end, out, base);
  // All of the text must be consumed, so "12px" fails because ptr stops at p; empty text fails
  // through the empty check.
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

std::optional<TMouseButton> ParseButton(std::string_view word) {
  if (word == "left") return mbLeft;
  if (word == "right") return mbRight;
  if (word == "middle") return mbMiddle;
  return std::nullopt;
}

struct PointArgs {
  int x = 0, y = 0;
  TMouseButton button = mbLeft;
};

std::optional<std::string> ParsePoint(std::string_view args, bool allowButton, PointArgs& out) {
  const auto words = Words(args);
  const std::size_t maxWords = allowButton ? 3 : 2;
  // press and release accept an optional third word naming the button; move and click take exactly
  // X Y.
  if (words.size() < 2 || words.size() > maxWords) {
    return allowButton ? "expects X Y [left|right|middle]" : "expects X Y";
  }
  if (!ParseNumber(words[0], out.x) || !ParseNumber(words[1], out.y)) {
    return "X and Y must be whole numbers";
  }
  if (words.size() == 3) {
    const auto button = ParseButton(words[2]);
    if (!button) return "unknown mouse button '" + std::string(words[2]) + "'";
    out.button = *button;
  }
  return std::nullopt;
}

std::variant<Command, std::string> ParseCommand(std::string_view word, std::string_view args) {
  if (word == "move" || word == "press" || word == "release" || word == "click") {
    PointArgs p;
    if (auto why = ParsePoint(args, word == "press" || word == "release", p)) {
      // Errors are prefixed with the command word, for example "click expects X Y".
      return std::string(word) + " " + *why;
    }
    if (word == "move") return MoveCommand{p.x, p.y};
    if (word == "press") return PressCommand{p.x, p.y, p.button};
    if (word == "release") return ReleaseCommand{p.x, p.y, p.button};
    // click carries no button; the player always clicks with the left one.
    return ClickCommand{p.x, p.y};
  }
  if (word == "wheel") {
    const auto words = Words(args);
    WheelCommand wheel;
    if (words.size() != 3 || !ParseNumber(words[0], wheel.x) || !ParseNumber(words[1], wheel.y) ||
        !ParseNumber(words[2], wheel.notches) || wheel.notches == 0) {
      return std::string("wheel expects X Y NOTCHES (whole numbers, notches not 0; up > 0)");
    }
    return wheel;
  }
  if (word == "wait") {
    int ms = 0;
    // The whole argument string must be one number, so "wait 10 20" fails the full-consumption
    // check.
    if (!ParseNumber(args, ms) || ms < 0) return std::string("wait expects milliseconds >= 0");
    return WaitCommand{ms};
  }
  if (word == "tick" || word == "messages" || word == "expect-no-message") {
    if (!args.empty()) return std::string(word) + " takes no arguments";
    if (word == "tick") return TickCommand{};
    if (word == "messages") return MessagesCommand{};
    return ExpectNoMessageCommand{};
  }
  if (word == "type") {
    if (args.empty()) return std::string("type expects text");
    // The text keeps its inner blanks and is trimmed only at the ends; it cannot contain '#',
    // because ParseScript has already cut the comment.
    return TypeCommand{std::string(args)};
  }
  if (word == "key") {
    // Exactly one word is allowed, so key names cannot contain blanks.
    if (args.empty() || Words(args).size() != 1) return std::string("key expects one key name");
    return KeyCommand{std::string(args)};
  }
  if (word == "shot") {
    if (args.empty() || Words(args).size() != 1) return std::string("shot expects FILE.png");
    return ShotCommand{std::string(args)};
  }
  if (word == "send") {
    const auto words = Words(args);
    SendCommand send;
    if (words.size() < 2 || words.size() > 3 || !ParseNumber(words[0], send.message) ||
        !ParseNumber(words[1], send.wParam) ||
        (words.size() == 3 && !ParseNumber(words[2], send.lParam))) {
      return std::string("send expects MESSAGE WPARAM [LPARAM] as numbers");
    }
    return send;
  }
  return "unknown command '" + std::string(word) + "'";
}

}  // namespace

std::variant<Script, ParseError> ParseScript(std::string_view text) {
  Script script;
  std::istringstream input{std::string(text)};
  std::string raw;
  int number = 0;
  bool sawCommand = false;
  while (std::getline(input, raw)) {
    // Every physical line is counted, blank and comment lines included, so errors point at the
    // text as written.
    ++number;
    std::string_view line = raw;
    // Everything from '#' onward is a comment, even inside the text of a type command.
    if (const auto hash = line.find('#'); hash != std::string_view::npos)
      line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    const auto [word, args] = SplitWord(line);
    if (word == "board") {
      // sawCommand also turns true for board itself, so a second board line is rejected as well.
      if (sawCommand) return ParseError{number, "board is only allowed as the first command"};
      if (args.empty()) return ParseError{number, "board expects a product name"};
      script.board = std::string(args);
      sawCommand = true;
      continue;
    }
    sawCommand = true;
    auto parsed = ParseCommand(word, args);
    if (auto* why = std::get_if<std::string>(&parsed)) return ParseError{number, *why};
    script.lines.push_back({number, std::get<Command>(parsed)});
  }
  return script;
}

}  // namespace play
