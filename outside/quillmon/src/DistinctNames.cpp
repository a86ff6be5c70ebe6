#include "DistinctNames.h"

#include <cctype>
#include <map>
#include <set>

namespace quillmon {
namespace {

constexpr std::string_view kSeparator = " \xC2\xB7 ";  // " · "
constexpr std::size_t kMaxNameBytes = 31;

// The libsensors prefix of a chip name: what comes before the bus part ("nvme-pci-0100" →
// "nvme"); a name without one is its own prefix.
std::string PrefixOf(const std::string& chip) { return chip.substr(0, chip.find('-')); }

// Each chip's short name, numbering the chips of a prefix in the order of their names, which
// holds their bus and address (nvme-pci-0100 before nvme-pci-0200), so the numbers do not depend
// on the order the kernel happened to find the chips in.
std::map<std::string, std::string> ShortChipNames(
    const std::array<std::vector<SensorReading>, 3>& sensors) {
  std::set<std::string> chips;
  for (const std::vector<SensorReading>& kind : sensors)
    for (const SensorReading& sensor : kind) chips.insert(ChipOf(sensor.key));
  std::map<std::string, std::string> shortNames;
  std::map<std::string, int> chipsOfPrefix;
  for (const std::string& chip : chips) {
    const std::string prefix = PrefixOf(chip);
    // "nct6798-0" rather than "nct67980", where the prefix ends in a digit itself.
    const bool endsInDigit =
        !prefix.empty() && std::isdigit(static_cast<unsigned char>(prefix.back()));
    shortNames[chip] = prefix + (endsInDigit ? "-" : "") + std::to_string(chipsOfPrefix[prefix]++);
  }
  return shortNames;
}

std::string WithChip(const std::string& label, const std::string& chip) {
  const std::size_t suffix = kSeparator.size() + chip.size();
  if (suffix >= kMaxNameBytes) return FitName(chip);
  std::string shortened = label;
  if (shortened.size() + suffix > kMaxNameBytes) {
    std::size_t cut = kMaxNameBytes - suffix;
    while (cut > 0 && (static_cast<unsigned char>(shortened[cut]) & 0xC0) == 0x80) --cut;
    shortened.resize(cut);
  }
  return shortened + std::string(kSeparator) + chip;
}

}  // namespace

std::string ChipOf(const std::string& key) {
  const std::size_t slash = key.rfind('/');
  return slash == std::string::npos ? key : key.substr(0, slash);
}

void MakeNamesDistinct(std::array<std::vector<SensorReading>, 3>& sensors) {
  const std::map<std::string, std::string> shortNames = ShortChipNames(sensors);
  for (std::vector<SensorReading>& kind : sensors) {
    std::map<std::string, int> uses;
    for (const SensorReading& sensor : kind) ++uses[sensor.name];
    for (SensorReading& sensor : kind)
      if (uses[sensor.name] > 1)
        sensor.name = WithChip(sensor.name, shortNames.at(ChipOf(sensor.key)));
  }
}

}  // namespace quillmon
