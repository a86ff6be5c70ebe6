#pragma once
// The demo world: a simulated board for running Kelvane without its hardware. For a demo board
// it lays out, in a folder of the caller's, a DMI root with the board's product name, a copy of
// the board's firmware item store and an empty state folder, and says which environment
// settings point the outside libraries at them.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvane::demo {

struct EnvironmentSetting {
  std::string name;
  std::string value;
};

struct PreparedWorld {
  bool ok = false;
  std::string error;  // why not, when !ok
  std::vector<EnvironmentSetting>
      environment;  // KELVANE_SYSFS_ROOT, NORACPI_STORE, KELVANE_STATE_DIR, QUILLMON_SOURCE
};

// The board templates copied into the build folder.
std::filesystem::path DefaultTemplateFolder();

// The prepare-world script beside the templates: the same world for shell scripts.
std::filesystem::path PrepareWorldScript();

// Product names of the demo boards, sorted.
std::vector<std::string> DemoBoardNames(
    const std::filesystem::path& templates = DefaultTemplateFolder());

// Lays out a fresh world for the board in folder. The folder must be missing, empty, or hold a
// world laid out before (it carries a marker file); only the world's own entries are replaced,
// so a wrong folder never loses anything. Unknown board names are refused.
PreparedWorld PrepareDemoWorld(std::string_view boardProductName,
                               const std::filesystem::path& folder,
                               const std::filesystem::path& templates = DefaultTemplateFolder());

}  // namespace kelvane::demo
