#include "platform/HeapOnHugePages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
// Blocks this large or larger get a mapping of their own from malloc (pixel blocks of that size
// get one on huge pages already, see PixelMemory).
constexpr int kOwnMappingFrom = 1 << 20;
// The largest threshold malloc accepts: every block below it comes from the heap.
constexpr int kLargestMappingThreshold = 32 << 20;

std::uintptr_t Break() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

}  // namespace

void PutHeapOnHugePages(std::size_t reserve) {
  const std::uintptr_t before = Break();
  // Threads (the picture decoders) allocate from the same heap rather than arenas of their own.
  mallopt(M_ARENA_MAX, 1);
  // The free space at the top of the heap is given back only once it is well past the reserve:
  // at exactly the reserve, freeing the block below would hand it straight back.
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * reserve));
  // Grow the heap with one block taken from it, then let blocks under a megabyte use it.
  mallopt(M_MMAP_THRESHOLD, kLargestMappingThreshold);
  void* grown = std::malloc(reserve);
  mallopt(M_MMAP_THRESHOLD, kOwnMappingFrom);
  const std::uintptr_t after = Break();
  if (grown != nullptr && after > before) {
    const std::uintptr_t first = (before + kHugePage - 1) / kHugePage * kHugePage;
    const std::uintptr_t last = after / kHugePage * kHugePage;
    // Only advice: without it the heap simply stays on ordinary pages.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
  }
  std::free(grown);
}

}  // namespace platform
