/*
 * Global operator new and delete are replaced, so each C++ allocation goes through malloc and
 * adjusts two atomic counters that CurrentLiveHeap reads.
 */
#include "LiveHeap.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> liveBlocks{0};

void* Allocate(std::size_t size) {
  // A request for zero bytes still gets a distinct non-null block.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  // Bytes are what the allocator reserved, not what was asked. Release subtracts the same figure,
  // so the count balances.
  liveBytes += malloc_usable_size(block);
  ++liveBlocks;
  return block;
}

void Release(void* block) noexcept {
  if (block == nullptr) return;
  liveBytes -= malloc_usable_size(block);
  --liveBlocks;
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }

namespace soak {

// The two loads are separate, so they can come from slightly different moments.
LiveHeap CurrentLiveHeap() { return {liveBytes.load(), liveBlocks.load()}; }

}  // namespace soak
