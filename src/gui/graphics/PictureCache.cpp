#include "gui/graphics/PictureCache.h"

#include <sys/stat.h>

#include <ctime>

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

}  // namespace

PictureCache& PictureCache::Instance() {
  static PictureCache cache;
  return cache;
}

platform::PngResult PictureCache::Load(const std::filesystem::path& file, TBitmap& dest) {
  struct stat info{};
  if (::stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return platform::LoadPngDeferred(file, dest);  // it names the reason
  }
  const FileStamp stamp{static_cast<unsigned long long>(info.st_dev),
                        static_cast<unsigned long long>(info.st_ino),
                        static_cast<unsigned long long>(info.st_size), Nanoseconds(info.st_mtim),
                        Nanoseconds(info.st_ctim)};
  const std::string key = file.string();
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
  platform::PngResult loaded = platform::LoadPngDeferred(file, dest);
  if (loaded && !dest.Empty() && !RecentlyChanged(info)) {
    std::lock_guard lock(mutex_);
    entries_[key] = Entry{stamp, dest.Handle()};
  }
  return loaded;
}

}  // namespace gs
