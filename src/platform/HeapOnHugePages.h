// The program's heap on transparent huge pages. On the virtual machines Kelvane often runs on,
// the first touch of every 4 KB page is an exception costing about 12 µs; a start builds some
// ten megabytes of widgets, captions and small pictures, which on ordinary pages is a few
// thousand of them (a third of the time to the first frame). Called first thing in `main`.
#pragma once

#include <cstddef>

namespace platform {

// Grows the heap by `reserve` bytes (under 32 MB) advised to use huge pages, keeps it (freed
// memory is not given back below that size) and has every thread allocate from it. The pages
// are made when first touched, two megabytes at a time, so memory only counts once used. Under
// a sanitizer (a malloc of its own) nothing changes; where the system has no huge pages the
// heap is kept all the same, on ordinary pages.
void PutHeapOnHugePages(std::size_t reserve);

}  // namespace platform
