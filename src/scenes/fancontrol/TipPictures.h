// The pictures of the chart's two tips, loaded once for the whole program on first use.
#pragma once

#include <array>

#include "platform/TBitmap.h"

struct TipPictures {
  // Loads every picture; one that cannot be loaded is reported and stays empty.
  TipPictures();
  TipPictures(const TipPictures&) = delete;
  TipPictures& operator=(const TipPictures&) = delete;

  // Frame pieces in reading order: left top, top, right top, left, middle, right, left bottom,
  // bottom, right bottom.
  std::array<TBitmap, 9> frame;
  TBitmap pointer;     // below the running point's frame
  TBitmap pointBack;   // the pointer tip's whole picture
  TBitmap degreeIcon;  // the pointer tip's units
  TBitmap percentIcon;
  TBitmap smallDegreeIcon;  // the running point tip's units
  TBitmap smallPercentIcon;
};

const TipPictures& SharedTipPictures();
