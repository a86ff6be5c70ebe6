// Text to integer as the class library converts it: optional blanks in front, an optional sign,
// decimal digits or hexadecimal ones after "$", "0x" or "x". Anything else, trailing blanks
// included, is not a number.
#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

#include "platform/Types.h"

// Raised for text that is not a valid integer; the message is the class library's.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<int> TryStrToInt(std::u16string_view text);
std::optional<int> TryStrToInt(std::string_view text);

// Raises EConvertError "'<text>' is not a valid integer value".
int StrToInt(const UnicodeString& text);
int StrToInt(const AnsiString& text);
