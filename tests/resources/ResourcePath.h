#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

// Finds a file the way the program names it: "\" separates folders and every component
// matches in any letter case ("number\red\c.png" finds Number/Red/c.png).
std::optional<std::filesystem::path> resolveResource(const std::filesystem::path& root,
                                                     std::string_view name);
