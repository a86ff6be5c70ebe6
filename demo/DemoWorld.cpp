/*
 * Lays out a demo world for a chosen board from template folders, each of which names its board in
 * a DMI board_name file. PrepareDemoWorld looks the board up among the templates and refuses a
 * folder that is neither missing, empty nor marked as an earlier world. It then removes the
 * world's own entries, writes the marker and copies the board's sysfs tree and item store before
 * making an empty state folder. It returns the environment settings that point the outside
 * libraries at those copies.
 */
#include "DemoWorld.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace kelvane::demo {
namespace {

namespace fs = std::filesystem;

// Names shared with prepare-world: the layout of a template and of a laid-out world.
constexpr const char* kBoardNameFile = "sysfs/class/dmi/id/board_name";
constexpr const char* kSysfsFolder = "sysfs";
constexpr const char* kItemStoreFile = "firmware.items";
constexpr const char* kStateFolder = "state";
constexpr const char* kMarkerFile = ".kelvane-demo-world";

// A missing or unreadable file gives an empty line.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

struct BoardTemplate {
  std::string productName;
  fs::path folder;
};

std::vector<BoardTemplate> ListTemplates(const fs::path& templates) {
  std::vector<BoardTemplate> boards;
  std::error_code error;
  // With an error code, a missing or unreadable templates folder yields no entries, so the list
  // comes back empty.
  for (const fs::directory_entry& entry : fs::directory_iterator(templates, error)) {
    // Folders without a board name file are not templates and are skipped.
    if (!entry.is_directory() || !fs::is_regular_file(entry.path() / kBoardNameFile)) continue;
    boards.push_back({FirstLine(entry.path() / kBoardNameFile), entry.path()});
  }
  std::sort(boards.begin(), boards.end(),
            [](const auto& a, const auto& b) { return a.productName < b.productName; });
  return boards;
}

PreparedWorld Refuse(std::string why) { return PreparedWorld{false, std::move(why), {}}; }

// Empty or missing folders and earlier worlds may be laid out anew; anything else is the
// caller's and stays untouched.
bool MayLayOutIn(const fs::path& folder) {
  std::error_code error;
  // A path whose existence cannot be checked counts as missing here.
  if (!fs::exists(folder, error)) return true;
  return fs::is_directory(folder, error) &&
         (fs::is_empty(folder, error) || fs::exists(folder / kMarkerFile, error));
}

}  // namespace

fs::path DefaultTemplateFolder() { return KELVANE_DEMO_TEMPLATE_DIR; }

fs::path PrepareWorldScript() { return DefaultTemplateFolder().parent_path() / "prepare-world"; }

std::vector<std::string> DemoBoardNames(const fs::path& templates) {
  std::vector<std::string> names;
  for (const BoardTemplate& board : ListTemplates(templates)) names.push_back(board.productName);
  return names;
}

PreparedWorld PrepareDemoWorld(std::string_view boardProductName, const fs::path& folder,
                               const fs::path& templates) {
  std::vector<BoardTemplate> boards = ListTemplates(templates);
  auto board = std::find_if(boards.begin(), boards.end(),
                            [&](const auto& b) { return b.productName == boardProductName; });
  if (board == boards.end()) {
    // Builds a comma-separated list of quoted known names for the refusal, e.g. "A", "B"; with no
    // templates at all the message names the templates folder instead.
    std::string known;
    for (const BoardTemplate& each : boards)
      known += (known.empty() ? "" : ", ") + ("\"" + each.productName + "\"");
    return Refuse("unknown demo board \"" + std::string(boardProductName) +
                  "\"; the demo boards are " +
                  (known.empty() ? "missing from " + templates.string() : known));
  }
  if (!MayLayOutIn(folder))
    return Refuse(folder.string() +
                  " is not empty and holds no demo world; choose an empty folder");

  std::error_code error;
  const fs::path root = fs::absolute(folder, error);
  if (error) return Refuse("cannot use " + folder.string() + ": " + error.message());
  fs::create_directories(root, error);
  // Only the world's own entries are removed, so anything else in a marked folder stays; each step
  // runs only while no error has occurred.
  for (const char* entry : {kSysfsFolder, kItemStoreFile, kStateFolder})
    if (!error) fs::remove_all(root / entry, error);
  if (!error)
    std::ofstream(root / kMarkerFile) << "A Kelvane demo world; prepare-world may replace it.\n";
  if (!error)
    fs::copy(board->folder / kSysfsFolder, root / kSysfsFolder, fs::copy_options::recursive, error);
  if (!error) fs::copy_file(board->folder / kItemStoreFile, root / kItemStoreFile, error);
  if (!error) fs::create_directories(root / kStateFolder, error);
  if (error)
    return Refuse("cannot lay out the demo world in " + root.string() + ": " + error.message());

  PreparedWorld world;
  world.ok = true;
  // Points the outside libraries at the copies and selects the sim and local sources, where
  // DemoChain::Environment selects the daemon instead.
  world.environment = {
      {"KELVANE_SYSFS_ROOT", (root / kSysfsFolder).string()},
      {"NORACPI_STORE", (root / kItemStoreFile).string()},
      {"KELVANE_STATE_DIR", (root / kStateFolder).string()},
      {"QUILLMON_SOURCE", "sim"},
      {"KELVANE_FAN_SERVICE", "local"},
  };
  return world;
}

}  // namespace kelvane::demo
