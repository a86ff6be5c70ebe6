#include "gui/graphics/Image.h"

#include <algorithm>
#include <iostream>

#include "gui/graphics/PictureCache.h"
#include "platform/MessageBox.h"
#include "platform/PathResolver.h"
#include "platform/ProgramFolder.h"

namespace gs {

UnicodeString ResourceFolder() { return platform::ProgramFolderWide() + u"resource\\"; }

namespace {

bool LoadImageWith(const UnicodeString& path, TBitmap& dest, PictureCache::Alpha alpha) {
  const platform::PngResult loaded =
      PictureCache::Instance().Load(platform::ResolvePath(path), dest, alpha);
  if (dest.PixelFormat() != pf32bit) dest.SetPixelFormat(pf32bit);
  if (loaded && !dest.Empty()) return true;
  // The box names the picture as the file system knows it; the decoder's reason (missing,
  // truncated, not a PNG) goes to stderr for whoever looks closer.
  UnicodeString shown = path;
  std::replace(shown.begin(), shown.end(), u'\\', u'/');
  if (!loaded) std::cerr << loaded.error << "\n";
  platform::ShowMessageBox(u"LoadImage", u"Can not load image " + shown);
  return false;
}

}  // namespace

bool LoadImage(const UnicodeString& path, TBitmap& dest) {
  return LoadImageWith(path, dest, PictureCache::Alpha::AsDecoded);
}

bool LoadImagePremultipliedAgain(const UnicodeString& path, TBitmap& dest) {
  return LoadImageWith(path, dest, PictureCache::Alpha::PremultipliedAgain);
}

bool LoadImageAhead(const UnicodeString& path, TBitmap& dest) {
  if (!LoadImage(path, dest)) return false;
  dest.DecodeAhead();
  return true;
}

}  // namespace gs
