/*
 * Loads the chart tips' frame, pointer and unit pictures from subfolders of the resource folder's
 * coordinate folder. The pictures are loaded once, and every caller gets the one shared copy.
 */
#include "scenes/fancontrol/TipPictures.h"

#include "gui/graphics/Image.h"

TipPictures::TipPictures() {
  const UnicodeString folder = gs::ResourceFolder() + u"coordinate\\";
  const char16_t* frameNames[] = {u"left_top.png",    u"top_medium.png",    u"right_top.png",
                                  u"left_medium.png", u"medium_medium.png", u"right_medium.png",
                                  u"left_down.png",   u"down_medium.png",   u"right_down.png"};
  // frameNames must list exactly frame.size() names in the frame's reading order, because the loop
  // indexes both arrays.
  for (std::size_t i = 0; i < frame.size(); ++i)
    gs::LoadImage(folder + u"tip\\" + frameNames[i], frame[i]);
  gs::LoadImage(folder + u"tip\\p_01.png", pointer);
  gs::LoadImage(folder + u"tip\\tip01.png", pointBack);
  gs::LoadImage(folder + u"c\\c001.png", degreeIcon);
  gs::LoadImage(folder + u"percent\\percent_on.png", percentIcon);
  gs::LoadImage(folder + u"c\\c002.png", smallDegreeIcon);
  gs::LoadImage(folder + u"percent\\percent_on2.png", smallPercentIcon);
}

const TipPictures& SharedTipPictures() {
  // A function-local static: built on the first call and kept until the program ends.
  static const TipPictures pictures;
  return pictures;
}
