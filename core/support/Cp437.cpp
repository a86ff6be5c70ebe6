/*
 * Converts text between UTF-8 and code page 437. Bytes below 0x80 map to themselves, and the upper
 * 128 bytes map through kHighHalf in both directions. Encoding decodes one UTF-8 scalar at a time
 * with DecodeNext and looks it up in the table, giving '?' when it is absent. Decoding indexes the
 * table directly. Both directions stop at a NUL.
 */
#include "core/support/Cp437.h"

#include <array>
#include <cstdint>

namespace core {
namespace {

// The characters of code page 437 bytes 0x80 to 0xFF, in byte order. Bytes below 0x80 are ASCII.
constexpr std::array<std::uint16_t, 128> kHighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// A linear search of the 128 table entries. Anything absent, including the U+FFFD that DecodeNext
// gives for bad input, becomes '?'.
char ToCp437(char32_t codePoint) {
  if (codePoint < 0x80) return static_cast<char>(codePoint);
  for (std::size_t i = 0; i < kHighHalf.size(); ++i)
    if (kHighHalf[i] == codePoint) return static_cast<char>(0x80 + i);
  return '?';
}

// Decodes the UTF-8 sequence at text[pos]; advances pos. A byte that does not start a valid,
// shortest-form sequence of a scalar value decodes as one unknown character, so bad input
// costs one '?' per bad byte and never hides the text after it.
char32_t DecodeNext(std::string_view text, std::size_t& pos) {
  constexpr char32_t kUnknown = 0xFFFD;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(pos);
  // 0xC0, 0xC1 and leads above 0xF4 can only start overlong or out-of-range sequences. They get
  // length 0, as do stray continuation bytes.
  std::size_t length = lead < 0x80                    ? 1
                       : lead >= 0xC2 && lead <= 0xDF ? 2
                       : lead >= 0xE0 && lead <= 0xEF ? 3
                       : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                      : 0;
  // For a sequence cut off by the end, only the lead byte is consumed. Its continuation bytes then
  // each decode as one more unknown character.
  if (length == 0 || pos + length > text.size()) {
    ++pos;
    return length == 1 ? lead : kUnknown;
  }
  // For "é" (C3 A9): 0xC3 & (0x7F >> 2 = 0x1F) gives 3, and (3 << 6) | (0xA9 & 0x3F) gives 0xE9.
  char32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) {
      ++pos;
      return kUnknown;
    }
    codePoint = (codePoint << 6) | (byte(pos + i) & 0x3F);
  }
  // E0 80 80 decodes to 0, which is below 0x800 for a three-byte sequence, so this overlong form
  // is refused, as are surrogates.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    ++pos;
    return kUnknown;
  }
  pos += length;
  return codePoint;
}

}  // namespace

std::string Utf8ToCp437(std::string_view utf8, std::size_t maxCharacters) {
  std::string converted;
  std::size_t pos = 0;
  while (pos < utf8.size() && converted.size() < maxCharacters) {
    char32_t codePoint = DecodeNext(utf8, pos);
    // A decoded NUL ends the text. Each code point adds exactly one byte, so maxCharacters bounds
    // the output size.
    if (codePoint == 0) break;
    converted += ToCp437(codePoint);
  }
  return converted;
}

std::u16string Cp437ToUtf16(std::string_view cp437) {
  std::u16string converted;
  converted.reserve(cp437.size());
  for (char c : cp437) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    converted +=
        byte < 0x80 ? static_cast<char16_t>(byte) : static_cast<char16_t>(kHighHalf[byte - 0x80]);
  }
  return converted;
}

}  // namespace core
