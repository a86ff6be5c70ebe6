// Memory for pixels. A block of a megabyte or more gets a mapping of its own, on transparent huge
// pages where the system offers them: every 4 KB page first touched costs a fault, and the large
// pictures, layers and frames of the first frame would otherwise take thousands of them. Smaller
// blocks come from malloc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

struct PixelMemoryRelease {
  std::size_t mappedSize = 0;  // 0: from malloc
  void operator()(std::uint8_t* bytes) const;
};
using PixelMemory = std::unique_ptr<std::uint8_t[], PixelMemoryRelease>;

// `size` bytes (at least 1), zeroed when `zeroed`; throws std::bad_alloc when there is no memory.
PixelMemory AllocatePixelMemory(std::size_t size, bool zeroed);

}  // namespace platform
