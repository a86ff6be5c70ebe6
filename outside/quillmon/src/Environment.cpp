/*
 * Reads the library's settings from environment variables: which source to use, where the state
 * and order files live under the shared state folder, and the board name. Each unreadable or
 * unknown value is reported on stderr and replaced by a fallback.
 */
#include "Environment.h"

#include "outside/quillmon/board/DemoBoard.h"
#include "core/support/StateFolder.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace quillmon {
namespace {

// An unset variable reads as empty, so callers treat unset and empty alike.
std::string_view Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

SourceChoice SourceFromEnvironment() {
  std::string_view value = Variable("QUILLMON_SOURCE");
  // Unset, empty and "auto" all choose automatic.
  if (value.empty() || value == "auto") return SourceChoice::Automatic;
  if (value == "daemon") return SourceChoice::Daemon;
  if (value == "sensors") return SourceChoice::Sensors;
  if (value == "sim") return SourceChoice::Simulator;
  // %.*s prints the view by its length, without needing a terminating null.
  std::fprintf(stderr,
               "quillmon: QUILLMON_SOURCE=%.*s is not auto, daemon, sensors or sim; using auto\n",
               static_cast<int>(value.size()), value.data());
  return SourceChoice::Automatic;
}

std::filesystem::path StateFileFromEnvironment() {
  // Without a folder there is no state file, rather than one in the working folder.
  const std::filesystem::path folder = core::StateFolderFromEnvironment();
  return folder.empty() ? folder : folder / "quillmon.state";
}

std::filesystem::path OrderFileFromEnvironment() {
  const std::filesystem::path folder = core::StateFolderFromEnvironment();
  // Same rule as the state file: without a folder the path is empty.
  return folder.empty() ? folder : folder / "quillmon.order";
}

std::string BoardName() {
  auto name = BoardNameFromEnvironment();
  if (!name) {
    std::fprintf(stderr, "quillmon: %s; the board is not known\n", name.Error().c_str());
    // The empty name is what callers get whenever the board name cannot be read.
    return {};
  }
  return name.Value();
}

}  // namespace quillmon
