// Board-specific skin pictures with a common fallback: a board may bring its own picture of a
// level, and boards without one share the default.
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

// Whether the skin picture `name` (relative to the resource folder, any letter case) exists.
bool SkinPictureExists(const UnicodeString& name);
// Loads `name` if that file exists, otherwise `fallback` (whose absence the loader reports).
void LoadSkinPictureOr(const UnicodeString& name, const UnicodeString& fallback, TBitmap& picture);
