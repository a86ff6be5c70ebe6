// Skin pictures: where they live and how one is loaded into a 32-bit bitmap.
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

namespace gs {

// The program folder followed by "resource\" (skin names are relative to it).
UnicodeString ResourceFolder();

// Loads the PNG at `path` (backslashes and any letter case allowed) into `dest` as pf32bit with
// premultiplied alpha. When it cannot be loaded, shows the message box "Can not load image " +
// path with the caption "LoadImage", leaves `dest` empty and returns false; callers go on with
// the empty picture.
bool LoadImage(const UnicodeString& path, TBitmap& dest);
// The same with every pixel's colour multiplied by its alpha a second time (as Premultiply does
// to a loaded picture), for skins drawn for that; one copy is shared like any other picture.
bool LoadImagePremultipliedAgain(const UnicodeString& path, TBitmap& dest);
// The same for a picture the first frame shows: it is decoded on another thread right away, while
// the program builds the rest (LoadImage decodes a picture when it is first painted).
bool LoadImageAhead(const UnicodeString& path, TBitmap& dest);

}  // namespace gs
