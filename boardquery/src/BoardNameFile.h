#pragma once
// Reading the DMI board name file.

#include <filesystem>
#include <string>
#include <variant>

namespace boardquery {

enum class BoardNameFailure { Missing, Unreadable };

// The file's text without its trailing line end. Reads at most enough bytes for 511 characters
// of four bytes each, so a wrong root cannot make it read a huge file.
std::variant<std::string, BoardNameFailure> ReadBoardName(const std::filesystem::path& sysfsRoot);

}  // namespace boardquery
