#include "gui/graphics/Image.h"

#include "platform/MessageBox.h"
#include "platform/PathResolver.h"
#include "platform/Png.h"
#include "platform/ProgramFolder.h"

namespace gs {

UnicodeString ResourceFolder() { return platform::ProgramFolderWide() + u"resource\\"; }

bool LoadImage(const UnicodeString& path, TBitmap& dest) {
  const platform::PngResult loaded = platform::LoadPng(platform::ResolvePath(path), dest);
  if (dest.PixelFormat() != pf32bit) dest.SetPixelFormat(pf32bit);
  if (loaded && !dest.Empty()) return true;
  // The decoder's own reason stays out of the box: the user sees which picture is missing.
  platform::ShowMessageBox(u"LoadImage", u"Can not load image " + path);
  return false;
}

}  // namespace gs
