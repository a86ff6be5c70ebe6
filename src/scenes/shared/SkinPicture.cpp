/*
 * Checks whether a skin picture exists under the resource folder and loads it, or loads a fallback
 * picture when it does not.
 */
#include "scenes/shared/SkinPicture.h"

#include <filesystem>
#include <system_error>

#include "gui/graphics/Image.h"
#include "platform/PathResolver.h"

bool SkinPictureExists(const UnicodeString& name) {
  // A filesystem error is written into this code instead of thrown, so an unreadable path counts
  // as a missing picture.
  std::error_code ignored;
  return std::filesystem::is_regular_file(platform::ResolvePath(gs::ResourceFolder() + name),
                                          ignored);
}

void LoadSkinPictureOr(const UnicodeString& name, const UnicodeString& fallback, TBitmap& picture) {
  gs::LoadImage(gs::ResourceFolder() + (SkinPictureExists(name) ? name : fallback), picture);
}
