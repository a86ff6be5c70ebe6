/*
 * Splits a line into bare words and double-quoted texts, and writes texts back in the quoted form
 * it reads. TokenizeLine skips blanks, hands each opening quote to ReadQuoted for unescaping, and
 * reads anything else up to the next blank as a word. QuoteText escapes exactly what ReadQuoted
 * unescapes. ParseInteger and SplitLines stand apart from the tokenizer.
 */
#include "core/support/TextTokens.h"

#include <charconv>

namespace core {
namespace {

// Only space and tab separate tokens; other control bytes in a bare word are refused.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at line[pos] == '"'; pos ends just after the closing quote.
Expected<std::string> ReadQuoted(std::string_view line, std::size_t& pos) {
  // start stays on the opening quote so that errors report its 1-based column.
  const std::size_t start = pos++;
  std::string text;
  while (pos < line.size()) {
    char c = line[pos++];
    if (c == '"') return text;
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash that ends the line falls through to the no-closing-quote failure.
    if (pos >= line.size()) break;
    char escape = line[pos++];
    switch (escape) {
      case '\\':
        text += '\\';
        break;
      case '"':
        text += '"';
        break;
      case 'n':
        text += '\n';
        break;
      case 'r':
        text += '\r';
        break;
      case 't':
        text += '\t';
        break;
      case 'x': {
        // \x needs exactly two hex digits: "\x7f" gives 7 * 16 + 15 = 127, while "\x7" followed by
        // the closing quote is refused.
        int high = pos < line.size() ? HexDigitValue(line[pos]) : -1;
        int low = pos + 1 < line.size() ? HexDigitValue(line[pos + 1]) : -1;
        if (high < 0 || low < 0)
          return Failure{"bad \\x escape in the text at column " + std::to_string(start + 1)};
        text += static_cast<char>(high * 16 + low);
        pos += 2;
        break;
      }
      default:
        return Failure{std::string("unknown escape \\") + escape + " in the text at column " +
                       std::to_string(start + 1)};
    }
  }
  return Failure{"the text at column " + std::to_string(start + 1) + " has no closing quote"};
}

}  // namespace

Expected<std::vector<Token>> TokenizeLine(std::string_view line) {
  std::vector<Token> tokens;
  std::size_t pos = 0;
  while (pos < line.size()) {
    if (IsBlank(line[pos])) {
      ++pos;
      continue;
    }
    if (line[pos] == '"') {
      auto text = ReadQuoted(line, pos);
      if (!text) return Failure{text.Error()};
      // A quoted text must be followed by a blank or the line's end, so "a"b is refused rather
      // than read as two tokens.
      if (pos < line.size() && !IsBlank(line[pos]))
        return Failure{"a quoted text must be followed by a blank (column " +
                       std::to_string(pos + 1) + ")"};
      tokens.push_back(Token{std::move(text.Value()), true});
      continue;
    }
    std::size_t end = pos;
    while (end < line.size() && !IsBlank(line[end])) {
      if (line[end] == '"')
        return Failure{"a quote inside a word at column " + std::to_string(end + 1)};
      // A tab never reaches this check because it is a blank; any other byte below 0x20 is
      // refused.
      if (static_cast<unsigned char>(line[end]) < 0x20)
        return Failure{"a control character at column " + std::to_string(end + 1)};
      ++end;
    }
    tokens.push_back(Token{std::string(line.substr(pos, end - pos)), false});
    pos = end;
  }
  return tokens;
}

// Bytes 0x80 and above are copied as they are. Other control bytes and 0x7f become \xHH, so byte
// 0x1b gives \x1b.
std::string QuoteText(std::string_view text) {
  static const char digits[] = "0123456789abcdef";
  std::string quoted = "\"";
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (byte < 0x20 || byte == 0x7f) {
          quoted += "\\x";
          quoted += digits[byte >> 4];
          quoted += digits[byte & 15];
        } else {
          quoted += c;
        }
    }
  }
  quoted += '"';
  return quoted;
}

// The minus goes before any 0x prefix, as in -0x10 for -16. A bare "0x" fails the
// more-than-two-characters test and is then refused as decimal.
std::optional<std::int64_t> ParseInteger(std::string_view word) {
  bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  int base = 10;
  if (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) {
    base = 16;
    word.remove_prefix(2);
  }
  if (word.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), magnitude, base);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  constexpr std::uint64_t limit = static_cast<std::uint64_t>(INT64_MAX);
  // A negative magnitude may be one past INT64_MAX, so -9223372036854775808 returns INT64_MIN
  // directly; negating that magnitude as int64 would overflow.
  if (magnitude > limit + (negative ? 1 : 0)) return std::nullopt;
  if (negative) return magnitude == limit + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
  return static_cast<std::int64_t>(magnitude);
}

// A final '\n' adds no empty line: "a\n" gives ["a"], "a\n\n" gives ["a", ""], and "" gives
// nothing.
std::vector<std::string_view> SplitLines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    std::size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

}  // namespace core
