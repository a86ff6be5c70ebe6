// Reading INI files the way the desktop API's private-profile functions do: sections and keys
// match without regard to letter case, the first occurrence wins, and name lists come back as
// NUL-separated strings ending in two NULs.
#pragma once

#include <cstdint>

#include "core/support/ProfileDocument.h"
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

using core::ProfileDocument;

// GetPrivateProfileStringA: copies the value of section/key (or `defaultValue`, trailing blanks
// removed) into `buffer` and returns the number of characters copied, without the terminator.
// A null `section` lists the section names, a null `key` the keys of the section, each name
// followed by a NUL and the list by one more. When the result does not fit, size - 1 characters
// (size - 2 for a list) are copied, terminated, and that count returned: callers that see it
// know to retry with a bigger buffer. `fileName` may use backslashes and any letter case.
std::uint32_t GetPrivateProfileStringA(const char* section, const char* key,
                                       const char* defaultValue, char* buffer, std::uint32_t size,
                                       const char* fileName);

}  // namespace platform
