/*
 * Builds fake hwmon chips under /sys/class and reads their attribute files back.
 * EnterPrivateSysClass has to succeed before anything else here, so that every directory, file and
 * symlink the other functions create lands in the private tmpfs. DesktopChips only builds data,
 * and LayOutChips turns it into folders. ClearChips then removes just the hwmon folders, so a
 * later LayOutChips reuses the devices and bus folders it made earlier.
 */
#include "FakeHwmonTree.h"

#include "DaemonHarness.h"

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace kelvaned::testing {

namespace fs = std::filesystem;

std::optional<std::string> EnterPrivateSysClass() {
  // Only root can create a mount namespace or mount, so any other user gets a reason instead.
  if (geteuid() != 0) return "needs root for a private mount namespace";
  if (unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
  // Marking every mount recursively private stops the tmpfs mounted next from propagating into the
  // host's namespace.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    return std::string("making / private: ") + std::strerror(errno);
  if (mount("kelvane-fake-sys-class", "/sys/class", "tmpfs", 0, "mode=0755") != 0)
    return std::string("tmpfs on /sys/class: ") + std::strerror(errno);
  return std::nullopt;
}

std::vector<FakeChip> DesktopChips() {
  FakeChip superIo{"nct6798", "platform", "nct6775.656", {}};
  const char* temperatureLabels[] = {"SYSTIN", "CPUTIN", "AUXTIN0"};
  for (int i = 1; i <= 3; ++i) {
    // For i = 2 this gives temp2_input "34000", temp2_label "CPUTIN" and temp2_max "80000".
    superIo.attributes["temp" + std::to_string(i) + "_input"] = std::to_string(30000 + i * 2000);
    superIo.attributes["temp" + std::to_string(i) + "_label"] = temperatureLabels[i - 1];
    superIo.attributes["temp" + std::to_string(i) + "_max"] = "80000";
  }
  for (int i = 1; i <= 7; ++i) {
    const std::string n = std::to_string(i);
    // For i = 3 this gives fan3_input "950".
    superIo.attributes["fan" + n + "_input"] = std::to_string(800 + i * 50);
    superIo.attributes["fan" + n + "_min"] = "200";
    superIo.attributes["pwm" + n] = std::to_string(100 + i);  // each its own, to check give-back
    // Odd outputs start in mode 5 and even ones in mode 2, so pwm2_enable is "2" and pwm3_enable
    // is "5".
    superIo.attributes["pwm" + n + "_enable"] = i % 2 ? "5" : "2";
  }
  FakeChip cpu{
      "k10temp", "pci", "0000:00:18.3", {{"temp1_input", "45000"}, {"temp1_label", "Tctl"}}};
  FakeChip nvme0{"nvme",
                 "pci",
                 "0000:01:00.0",
                 {{"temp1_input", "38850"}, {"temp1_label", "Composite"}, {"temp1_crit", "84850"}}};
  FakeChip nvme1{"nvme",
                 "pci",
                 "0000:02:00.0",
                 {{"temp1_input", "41850"}, {"temp1_label", "Composite"}, {"temp1_crit", "84850"}}};
  FakeChip gpu{"amdgpu",
               "pci",
               "0000:03:00.0",
               {{"temp1_input", "52000"},
                {"temp1_label", "edge"},
                {"fan1_input", "1100"},
                {"pwm1", "90"},
                {"pwm1_enable", "2"}}};
  return {superIo, cpu, nvme0, nvme1, gpu};
}

// numbers must hold at least chips.size() distinct entries. A repeated number, or a hwmon folder
// left from an earlier layout, makes create_directory_symlink throw because the device link
// already exists.
std::vector<fs::path> LayOutChips(const std::vector<FakeChip>& chips,
                                  const std::vector<int>& numbers) {
  const fs::path root = "/sys/class";
  std::vector<fs::path> folders;
  for (std::size_t i = 0; i < chips.size(); ++i) {
    const FakeChip& chip = chips[i];
    const fs::path device = root / "devices" / chip.subsystem / chip.device;
    fs::create_directories(device);
    fs::create_directories(root / "bus" / chip.subsystem);
    // Device folders survive ClearChips, so the subsystem link may already exist from an earlier
    // layout, and creating it again would throw.
    if (!fs::is_symlink(device / "subsystem"))
      fs::create_directory_symlink(fs::path("../../../bus") / chip.subsystem, device / "subsystem");
    const fs::path folder = root / "hwmon" / ("hwmon" + std::to_string(numbers[i]));
    fs::create_directories(folder);
    WriteText(folder / "name", chip.name + "\n");
    // Resolved from hwmon/hwmon<N>, ../../devices is /sys/class/devices.
    fs::create_directory_symlink(fs::path("../../devices") / chip.subsystem / chip.device,
                                 folder / "device");
    for (const auto& [attribute, value] : chip.attributes)
      WriteText(folder / attribute, value + "\n");
    folders.push_back(folder);
  }
  return folders;
}

// Leaves /sys/class/devices and /sys/class/bus in place.
void ClearChips() { fs::remove_all("/sys/class/hwmon"); }

long ReadNumber(const fs::path& file) {
  const std::string text = ReadText(file);
  // An empty file gives -1. strtol stops at the trailing newline, and text that does not start
  // with a number gives 0.
  return text.empty() ? -1 : std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace kelvaned::testing
