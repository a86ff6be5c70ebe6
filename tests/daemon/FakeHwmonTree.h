#pragma once
// Fake hwmon trees for the hwmon backend: a tmpfs over /sys/class inside a private mount
// namespace, laid out the way the kernel lays out hwmon chips (a name file, a device link whose
// subsystem link says platform or pci, the attribute files), so libsensors reads it as it reads
// a real machine. The host's /sys is never touched.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvaned::testing {

// Moves this process into a private mount namespace with a fresh tmpfs on /sys/class; the
// reason it cannot (not root, no namespaces), or nothing.
std::optional<std::string> EnterPrivateSysClass();

struct FakeChip {
  std::string name;       // the driver's chip name: nct6798, k10temp, nvme, amdgpu
  std::string subsystem;  // platform or pci
  std::string device;     // nct6775.656, 0000:00:18.3
  std::map<std::string, std::string> attributes;  // temp1_input -> 45000
};

// A desktop: a Super I/O chip with seven pwm outputs and their fans, a CPU temperature chip,
// two NVMe drives and a GPU with pwm1.
std::vector<FakeChip> DesktopChips();

// Lays the chips out as /sys/class/hwmon/hwmon<numbers[i]>; returns each chip's folder.
std::vector<std::filesystem::path> LayOutChips(const std::vector<FakeChip>& chips,
                                               const std::vector<int>& numbers);

// Removes every hwmon folder (a fresh boot's tree comes next).
void ClearChips();

// Reads a whole-number attribute (first line).
long ReadNumber(const std::filesystem::path& file);

}  // namespace kelvaned::testing
