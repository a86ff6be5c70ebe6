// Conversions between the program's 8-bit (UTF-8) and wide (UTF-16) strings.
#pragma once

#include <string>
#include <string_view>

namespace core {

// Malformed UTF-8 sequences become U+FFFD; nothing is dropped silently.
std::u16string Utf8ToUtf16(std::string_view text);
// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace core
