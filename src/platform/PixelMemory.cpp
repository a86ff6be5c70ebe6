/*
 * Allocates pixel buffers in two ways: blocks of a megabyte or more are mapped on their own,
 * rounded up to whole huge pages and aligned to one; smaller blocks, and large ones whose mapping
 * fails, come from malloc or calloc. The deleter's mappedSize records which, so release unmaps or
 * frees to match.
 */
#include "platform/PixelMemory.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kOwnMappingFrom = std::size_t{1} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t RoundUp(std::size_t size, std::size_t to) { return (size + to - 1) / to * to; }

// A zeroed mapping of `mapped` bytes on a huge-page boundary, advised to use huge pages; nullptr
// when the system gives none.
std::uint8_t* MapAligned(std::size_t mapped) {
  // Mapping one extra huge page guarantees an aligned start inside; the head and tail trims give
  // the surplus back. An area starting 0.5 MB past a boundary loses 1.5 MB in front and 0.5 MB
  // behind.
  const std::size_t reserved = mapped + kHugePage;
  void* area = mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (area == MAP_FAILED) return nullptr;
  auto* start = static_cast<std::uint8_t*>(area);
  const auto address = reinterpret_cast<std::uintptr_t>(start);
  const std::size_t head = RoundUp(address, kHugePage) - address;
  if (head > 0) munmap(start, head);
  const std::size_t tail = reserved - head - mapped;
  if (tail > 0) munmap(start + head + mapped, tail);
  madvise(start + head, mapped, MADV_HUGEPAGE);  // only advice: without it, ordinary pages
  return start + head;
}

}  // namespace

void PixelMemoryRelease::operator()(std::uint8_t* bytes) const {
  if (bytes == nullptr) return;
  if (mappedSize > 0)
    munmap(bytes, mappedSize);
  else
    std::free(bytes);
}

PixelMemory AllocatePixelMemory(std::size_t size, bool zeroed) {
  if (size == 0) size = 1;
  if (size >= kOwnMappingFrom) {
    const std::size_t mapped = RoundUp(size, kHugePage);
    if (std::uint8_t* bytes = MapAligned(mapped))
      return PixelMemory(bytes, PixelMemoryRelease{mapped});
  }
  void* bytes = zeroed ? std::calloc(size, 1) : std::malloc(size);
  if (bytes == nullptr) throw std::bad_alloc();
  return PixelMemory(static_cast<std::uint8_t*>(bytes), PixelMemoryRelease{0});
}

}  // namespace platform
