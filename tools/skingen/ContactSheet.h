#pragma once

#include <filesystem>
#include <string>

namespace skin {

// Lays every PNG under `resourceDir` out on one sheet, each on a checkerboard with its
// relative name below, and writes it to `sheetPath`. Returns an error text, empty on success.
std::string writeContactSheet(const std::filesystem::path& resourceDir,
                              const std::filesystem::path& sheetPath);

} // namespace skin
