#include "Environment.h"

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
  return outside::StateFolderFromEnvironment() / "quillmon.state";
}

std::string BoardNameFromEnvironment() {
  std::string_view root = Variable("KELVANE_SYSFS_ROOT");
  std::filesystem::path file =
      std::filesystem::path(root.empty() ? "/sys" : root) / "class/dmi/id/board_name";
  std::ifstream in(file);
  std::string name;
  std::getline(in, name);
  return name;
}

}  // namespace quillmon
