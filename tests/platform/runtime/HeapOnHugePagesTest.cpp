#include "platform/HeapOnHugePages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr std::uintptr_t kMegabyte = std::uintptr_t{1} << 20;

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

// The "VmFlags" line of the mapping that holds `address`, from /proc/self/smaps.
std::string FlagsOfMappingAt(std::uintptr_t address) {
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream range(line);
    if (range >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= address && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line;
    }
  }
  return "";
}

}  // namespace

TEST(HeapOnHugePages, TheHeapGrowsByTheReserveOnHugePagesAndKeepsIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "malloc is the sanitizer's here";
#endif
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
    GTEST_SKIP() << "the system has no transparent huge pages";
  const std::uintptr_t before = Break();
  platform::PutHeapOnHugePages(8 * kMegabyte);
  const std::uintptr_t after = Break();

  // The block taken to grow the heap was freed, yet the heap kept its size.
  EXPECT_GE(after - before, 8 * kMegabyte);
  const std::uintptr_t firstWhole =
      (before + 2 * kMegabyte - 1) / (2 * kMegabyte) * (2 * kMegabyte);
  EXPECT_NE(FlagsOfMappingAt(firstWhole).find(" hg"), std::string::npos)
      << FlagsOfMappingAt(firstWhole);

  // A block below a megabyte now comes from the heap (not a mapping of its own), without
  // growing it.
  const auto block = std::make_unique<char[]>(512 * 1024);
  EXPECT_LT(reinterpret_cast<std::uintptr_t>(block.get()), after);
  EXPECT_EQ(Break(), after);
}
