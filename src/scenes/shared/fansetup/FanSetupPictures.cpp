/*
 * Loads the fan setup flow's thirteen pictures from the fan_setup subfolder of the resource folder
 * into the matching bitmaps. Each file name is paired with the field it fills, so one loop loads
 * them all through gs::LoadImageAhead.
 */
#include "scenes/shared/fansetup/FanSetupPictures.h"

#include "gui/graphics/Image.h"

void FanSetupPictures::Load() {
  const UnicodeString folder = gs::ResourceFolder() + u"fan_setup\\";
  const std::pair<const char16_t*, TBitmap*> pictures[] = {
      {u"header_n.png", &headerQuiet},      {u"header_o.png", &headerHovered},
      {u"header_glow.png", &headerTesting}, {u"header_set.png", &headerPlaced},
      {u"header_empty.png", &headerNoFan},  {u"row_n.png", &rowNormal},
      {u"row_o.png", &rowHovered},          {u"row_d.png", &rowSelected},
      {u"mark_waiting.png", &markWaiting},  {u"mark_testing.png", &markTesting},
      {u"mark_done.png", &markDone},        {u"progress_track.png", &progressTrack},
      {u"progress_fill.png", &progressFill}};
  for (const auto& [name, picture] : pictures) gs::LoadImageAhead(folder + name, *picture);
}
