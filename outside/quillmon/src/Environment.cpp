#include "Environment.h"

#include "AtomicFile.h"

#include "StateFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace quillmon {
namespace {

std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

SourceChoice SourceFromEnvironment() {
  std::string_view value = Variable("QUILLMON_SOURCE");
  if (value.empty() || value == "auto") return SourceChoice::Automatic;
  if (value == "sensors") return SourceChoice::Sensors;
  if (value == "sim") return SourceChoice::Simulator;
  std::fprintf(stderr, "quillmon: QUILLMON_SOURCE=%.*s is not auto, sensors or sim; using auto\n",
               static_cast<int>(value.size()), value.data());
  return SourceChoice::Automatic;
}

std::filesystem::path StateFileFromEnvironment() {
  // Without a folder there is no state file, rather than one in the working folder.
  const std::filesystem::path folder = outside::StateFolderFromEnvironment();
  return folder.empty() ? folder : folder / "quillmon.state";
}

std::string BoardNameFromEnvironment() {
  std::string_view root = Variable("KELVANE_SYSFS_ROOT");
  std::filesystem::path file =
      std::filesystem::path(root.empty() ? "/sys" : root) / "class/dmi/id/board_name";
  // A sysfs attribute is a regular file of one page; anything else there is not a board name.
  auto text = outside::ReadFileIfPresent(file, 4096);
  if (!text) {
    std::fprintf(stderr, "quillmon: %s; the board is not known\n", text.Error().c_str());
    return {};
  }
  const std::string& content = text.Value().value_or(std::string());
  return content.substr(0, content.find('\n'));
}

}  // namespace quillmon
