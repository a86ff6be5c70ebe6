// Feeds arbitrary bytes to both PNG loaders: each must fail cleanly or produce a consistent
// premultiplied picture, and the deferred one the same picture as the immediate one.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#include "platform/Png.h"
#include "platform/TBitmap.h"

namespace {

// One in-memory file for the whole run, reached through its /proc path.
int MemoryFile() {
  static const int fd = memfd_create("png-fuzz", 0);
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int fd = MemoryFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) std::abort();
  if (size > 0 && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  const std::string path = "/proc/self/fd/" + std::to_string(fd);

  TBitmap picture;
  const platform::PngResult result = platform::LoadPng(path, picture);
  // The deferred loader checks the same bytes now and decodes them at the first use.
  TBitmap deferred;
  const platform::PngResult checked = platform::LoadPngDeferred(path, deferred);
  if (!checked && (!deferred.Empty() || checked.error.find(path) == std::string::npos))
    std::abort();
  if (!result) {
    if (!picture.Empty() || result.error.find(path) == std::string::npos) std::abort();
    // Only a stream that passes every check and still fails to decode gets here: transparent.
    for (int y = 0; checked && y < deferred.Height(); ++y) {
      const std::uint8_t* p = deferred.ScanLine(y);
      for (int i = 0; i < deferred.Width() * 4; ++i)
        if (p[i] != 0) std::abort();
    }
    return 0;
  }
  if (picture.PixelFormat() != pf32bit) std::abort();
  if (checked && (deferred.Width() != picture.Width() || deferred.Height() != picture.Height()))
    std::abort();
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* p = picture.ScanLine(y);
    if (checked &&
        std::memcmp(p, deferred.ScanLine(y), static_cast<std::size_t>(picture.Width()) * 4) != 0)
      std::abort();
    for (int x = 0; x < picture.Width(); ++x, p += 4) {
      if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3]) std::abort();  // premultiplied
    }
  }
  return 0;
}
