// Bytes and blocks currently held through operator new in this process, counted by the
// replacement operators in LiveHeap.cpp. Counts C++ allocations under any allocator (the
// sanitizer's too), which mallinfo2 cannot.
#pragma once

#include <cstddef>

namespace soak {

struct LiveHeap {
  std::size_t bytes = 0;
  std::size_t blocks = 0;
};

LiveHeap CurrentLiveHeap();

}  // namespace soak
