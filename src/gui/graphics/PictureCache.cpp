#include "gui/graphics/PictureCache.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "gui/graphics/Compositing.h"
#include "platform/PixelMemory.h"

namespace gs {
namespace {

long long Nanoseconds(const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; }

// File times tick coarsely: a file changed within the last two seconds could change again
// without its stamp moving, so such a picture is not remembered (as version-control tools do
// with "racily clean" files).
bool RecentlyChanged(const struct stat& info) {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now) - Nanoseconds(info.st_mtim) < 2'000'000'000LL;
}

// Loads `file` deferred with its alpha applied a second time at decoding. The file is read and
// checked now into a bitmap of its own, which only the decoder touches (so it may decode on
// another thread).
platform::PngResult LoadPremultipliedAgain(const std::filesystem::path& file, TBitmap& dest) {
  auto decoded = std::make_shared<TBitmap>(0, 0, pf32bit);
  platform::PngResult loaded = platform::LoadPngDeferred(file, *decoded);
  if (!loaded || decoded->Empty()) {
    if (!dest.Empty()) dest.Clear();
    return loaded;
  }
  const int width = decoded->Width(), height = decoded->Height();
  dest.DeferPixels(width, height, [decoded = std::move(decoded)] {
    const TBitmap& source = *decoded;
    const std::size_t count =
        static_cast<std::size_t>(source.Width()) * static_cast<std::size_t>(source.Height());
    platform::PixelMemory pixels = platform::AllocatePixelMemory(4 * count, false);
    std::memcpy(pixels.get(), source.ScanLine(0), 4 * count);
    PremultiplyPixels(pixels.get(), count);
    return pixels;
  });
  return loaded;
}

}  // namespace

PictureCache& PictureCache::Instance() {
  static PictureCache cache;
  return cache;
}

platform::PngResult PictureCache::Load(const std::filesystem::path& file, TBitmap& dest,
                                       Alpha alpha) {
  const auto loadAnew = [&] {
    return alpha == Alpha::AsDecoded ? platform::LoadPngDeferred(file, dest)
                                     : LoadPremultipliedAgain(file, dest);
  };
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return loadAnew();  // it names the reason
  }
  const FileStamp stamp{static_cast<unsigned long long>(info.st_dev),
                        static_cast<unsigned long long>(info.st_ino),
                        static_cast<unsigned long long>(info.st_size), Nanoseconds(info.st_mtim),
                        Nanoseconds(info.st_ctim)};
  const std::string key = std::to_string(static_cast<int>(alpha)) + file.string();
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found != entries_.end()) {
      if (found->second.stamp == stamp && dest.ShowPixels(found->second.pixels)) {
        return platform::PngResult{true, {}};
      }
      entries_.erase(found);
    }
  }
  platform::PngResult loaded = loadAnew();
  if (loaded && !dest.Empty() && !RecentlyChanged(info)) {
    std::lock_guard lock(mutex_);
    entries_[key] = Entry{stamp, dest.Handle()};
  }
  return loaded;
}

}  // namespace gs
