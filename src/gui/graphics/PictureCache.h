// Decoded skin pictures shared by every bitmap that shows the same file, for as long as one does:
// the same picture asked for again (same file, unchanged since) costs no decoding and no second
// copy of its pixels. The cache itself keeps nothing alive.
#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Png.h"
#include "platform/TBitmap.h"

namespace gs {

class PictureCache {
 public:
  static PictureCache& Instance();

  // How the decoded (premultiplied) pixels are kept: as they are, or multiplied by their alpha
  // a second time, which some skins were drawn for.
  enum class Alpha { AsDecoded, PremultipliedAgain };

  // As platform::LoadPngDeferred (checked now, decoded at the first use of the pixels), but the
  // pixels of an earlier load of the same unchanged file are shown again (copy-on-write) while
  // any bitmap still holds them.
  platform::PngResult Load(const std::filesystem::path& file, TBitmap& dest,
                           Alpha alpha = Alpha::AsDecoded);

 private:
  // Tells one version of a file from another: a rewrite in place changes its size or times, a
  // replacement its inode.
  struct FileStamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct Entry {
    FileStamp stamp;
    TBitmap::PixelHandle pixels;
  };

  std::mutex mutex_;
  // By the alpha's number followed by the file's path.
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace gs
