#pragma once
// UTF-8 to code page 437, the narrow character set the board name is handed over in.

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Converts up to maxCharacters characters; a character code page 437 lacks, and every byte
// that is not valid UTF-8, becomes '?'. The text ends at a NUL character.
std::string Utf8ToCp437(std::string_view utf8, std::size_t maxCharacters);

// The reverse, for the program reading what GetModel wrote: every byte has its character; the
// text ends at a NUL byte.
std::u16string Cp437ToUtf16(std::string_view cp437);

}  // namespace core
