#pragma once

#include <filesystem>
#include <string>

namespace skin {

// Lays every PNG under `resourceDir` out on one sheet, each on a checkerboard with its
// relative name below, and writes it to `sheetPath`. With a non-empty `filter`, only pictures
// whose relative name contains it; `zoom` enlarges every picture (pixels stay sharp).
// Returns an error text, empty on success.
std::string writeContactSheet(const std::filesystem::path& resourceDir,
                              const std::filesystem::path& sheetPath,
                              const std::string& filter = {}, int zoom = 1);

}  // namespace skin
