#include "DemoBoard.h"

#include "core/support/AtomicFile.h"
#include "core/support/TextHash.h"

#include <array>
#include <cstdlib>
#include <filesystem>

namespace quillmon {
namespace {

using TemperatureNames = std::array<const char*, 12>;

// Temperature sensor names in the order of the hot-spots on each family's board picture.
constexpr TemperatureNames kVkaTemperatures = {"CPU",    "MB",     "VCORE-1",  "VCORE-2",
                                               "NB-HT",  "DRAM",   "USB3.0-1", "USB3.0-2",
                                               "PCIE-1", "PCIE-2", "SATA6G",   "PCH"};
constexpr TemperatureNames kVkbTemperatures = {"CPU",      "MB",       "VCORE",   "VCCSA",
                                               "VTTCPU",   "PCH",      "DRAM-AB", "DRAM-CD",
                                               "USB3.0-1", "USB3.0-2", "PCIE-1",  "PCIE-2"};
constexpr TemperatureNames kVkcTemperatures = {"CPU",         "MB",     "VCORE",  "VCORE(Back)",
                                               "VCCIO/VCCSA", "iGPU",   "DRAM",   "PCH",
                                               "USB3.0-2",    "SATA6G", "PCIE-1", "PCIE-2"};
constexpr TemperatureNames kGenericTemperatures = {"CPU",   "MB",     "VCORE-1", "VCORE-2",
                                                   "DRAM",  "VCCIO",  "PCIE-1",  "USB3.0-1",
                                                   "VCCSA", "PCIE-2", "SATA6G",  "USB3.0-2"};

// Resting temperatures in tenths of a degree, by position: the CPU runs warmest, the board coolest.
constexpr std::array<std::int32_t, 12> kRestingTemperatures = {420, 330, 470, 450, 410, 380,
                                                               350, 345, 390, 385, 360, 440};

const TemperatureNames& TemperatureNamesFor(std::string_view productName) {
  if (productName == "VANTARA VKA" || productName == "VANTARA VKA R2.0" ||
      productName == "VANTARA VKA/GEN3 R2.0")
    return kVkaTemperatures;
  if (productName == "VANTARA VKB") return kVkbTemperatures;
  if (productName == "VANTARA VKC") return kVkcTemperatures;
  return kGenericTemperatures;
}

// A stable seed per product name, so each board drifts its own way and the same board drifts the
// same way on every run.
std::uint64_t SeedFor(std::string_view productName) { return core::Fnv1a64(productName); }

}  // namespace

DemoBoard DemoBoardFor(std::string_view productName) {
  DemoBoard board;
  board.seed = SeedFor(productName);
  // All rails stay below 10 V: the read-out shows one integer digit of volts.
  board.voltages = {
      {"VCORE", 1200, 25, 4}, {"DRAM", 1350, 10, 3},     {"VCCSA", 1050, 10, 3},
      {"VCCIO", 950, 10, 3},  {"PCH 1.05V", 1050, 8, 2}, {"VTT", 1000, 8, 2},
      {"+3.3V", 3312, 30, 8}, {"+5V", 5040, 40, 10},
  };
  const TemperatureNames& names = TemperatureNamesFor(productName);
  for (std::size_t i = 0; i < names.size(); ++i)
    board.temperatures.push_back({names[i], kRestingTemperatures[i], i == 0 ? 60 : 30, 4});
  board.fans = {
      {"CPU Fan", 1450, 120, 15},        {"Chassis Fan 1", 950, 60, 10},
      {"Chassis Fan 2", 1100, 60, 10},   {"Assistant Fan 1", 1800, 90, 12},
      {"Assistant Fan 2", 1600, 90, 12},
  };
  return board;
}

core::Expected<std::string> BoardNameFromEnvironment() {
  const char* root = std::getenv("KELVANE_SYSFS_ROOT");
  const std::filesystem::path file =
      std::filesystem::path(root != nullptr && *root != 0 ? root : "/sys") /
      "class/dmi/id/board_name";
  // A sysfs attribute is a regular file of one page; anything else there is not a board name.
  auto text = core::ReadFileIfPresent(file, 4096);
  if (!text) return core::Failure{text.Error()};
  const std::string& content = text.Value().value_or(std::string());
  return content.substr(0, content.find('\n'));
}

}  // namespace quillmon
