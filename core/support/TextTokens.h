#pragma once
// The word-and-quoted-text line syntax shared by the quillmon state file and the noracpi item
// store. A line is a sequence of tokens separated by blanks; a token is either a bare word or
// a text in double quotes with the escapes \\ \" \n \r \t and \xHH, so any byte string can be
// written on one line and read back unchanged.

#include "core/support/Expected.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

struct Token {
  std::string text;
  bool quoted = false;
};

// Splits one line (without its line end) into tokens.
Expected<std::vector<Token>> TokenizeLine(std::string_view line);

// The quoted form of text that TokenizeLine reads back as exactly text.
std::string QuoteText(std::string_view text);

// Whole decimal number, or hexadecimal with a 0x prefix, optionally negative, within int64.
std::optional<std::int64_t> ParseInteger(std::string_view word);

// Splits content into lines at '\n', dropping a '\r' before it; a last line without a line end
// is still a line.
std::vector<std::string_view> SplitLines(std::string_view content);

}  // namespace core
