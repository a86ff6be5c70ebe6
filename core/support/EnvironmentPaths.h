#pragma once
// Folders named by environment variables, read as the XDG base-directory rules say: a variable
// that is unset or empty does not count, and a relative path is refused (with a message), so
// that nothing is ever written into whatever folder the program was started from.

#include <filesystem>
#include <optional>

namespace core {

// The variable's value when it is an absolute path; nothing when it is unset or empty, and
// nothing with a note on stderr (once per variable and process) when it is relative.
std::optional<std::filesystem::path> AbsolutePathFromEnvironment(const char* variable);

// $HOME when it is an absolute path, else the user's home folder from the user database.
std::optional<std::filesystem::path> HomeFolder();

}  // namespace core
