// File names as the program writes them ("resource\Number\Red\00.png", any letter case) resolved
// to real paths on a case-sensitive file system.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// Turns "\" into "/" and matches each component case-insensitively against what exists (an exact
// match wins). Components that do not exist are kept as written, so the result can name a file
// about to be created, and a missing file still fails to open with its own name. The program
// folder at the front of a path is kept byte for byte (its name may hold "\" or bytes that are
// not UTF-8); only what follows it is resolved.
std::filesystem::path ResolvePath(std::string_view path);
std::filesystem::path ResolvePath(std::u16string_view path);

}  // namespace platform
