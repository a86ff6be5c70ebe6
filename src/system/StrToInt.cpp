/*
 * Parses integers by hand on UTF-16 text. TryStrToInt walks blanks, sign, radix prefix and digits,
 * and sums the value in 64 bits against a limit that depends on radix and sign. The UTF-8
 * overloads convert first, and StrToInt turns a failure into EConvertError.
 */
#include "system/StrToInt.h"

#include <cstdint>

#include "core/support/TextConversion.h"

namespace {

// Returns -1 for anything that is not a digit of `radix`, so a to f and A to F are rejected in
// decimal.
int DigitValue(char16_t c, int radix) {
  int value = -1;
  if (c >= u'0' && c <= u'9')
    value = c - u'0';
  else if (c >= u'a' && c <= u'f')
    value = c - u'a' + 10;
  else if (c >= u'A' && c <= u'F')
    value = c - u'A' + 10;
  return value < radix ? value : -1;
}

}  // namespace

std::optional<int> TryStrToInt(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  bool negative = false;
  // Only blanks before the sign are skipped, so "- 5" fails on the blank.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';

  int radix = 10;
  if (i < text.size() && text[i] == u'$') {
    radix = 16;
    ++i;
  } else if (i < text.size() && (text[i] == u'x' || text[i] == u'X')) {
    radix = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == u'0' &&
             (text[i + 1] == u'x' || text[i + 1] == u'X')) {
    radix = 16;
    i += 2;
  }
  // Empty text, or a sign or prefix with no digits after it, is not a number; "0x" ends here.
  if (i == text.size()) return std::nullopt;

  // Decimal must fit a signed 32-bit integer; hexadecimal may use all 32 bits ("$FFFFFFFF" = -1).
  const std::uint64_t limit =
      radix == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], radix);
    if (digit < 0) return std::nullopt;
    magnitude = magnitude * static_cast<std::uint64_t>(radix) + static_cast<std::uint64_t>(digit);
    // The value is checked after every digit, so the 64-bit sum never overflows.
    if (magnitude > limit) return std::nullopt;
  }
  // Negation wraps in unsigned arithmetic and the low 32 bits are reinterpreted. "-2147483648" has
  // magnitude 0x80000000, which stays 0x80000000 and becomes INT_MIN. "-$1" becomes 0xFFFFFFFF,
  // that is -1.
  const auto bits = static_cast<std::uint32_t>(negative ? 0u - magnitude : magnitude);
  return static_cast<std::int32_t>(bits);
}

std::optional<int> TryStrToInt(std::string_view text) {
  return TryStrToInt(std::u16string_view(core::Utf8ToUtf16(text)));
}

int StrToInt(const UnicodeString& text) {
  if (const std::optional<int> value = TryStrToInt(std::u16string_view(text))) return *value;
  throw EConvertError("'" + core::Utf16ToUtf8(text) + "' is not a valid integer value");
}

int StrToInt(const AnsiString& text) { return StrToInt(core::Utf8ToUtf16(text)); }
