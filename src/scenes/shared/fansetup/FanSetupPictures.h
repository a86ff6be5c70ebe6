// The fan setup flow's pictures, loaded once when the flow first opens and shared by its widgets
// (the markers and rows paint from here; nothing is loaded while painting).
#pragma once

#include "platform/TBitmap.h"

struct FanSetupPictures {
  TBitmap headerQuiet, headerHovered, headerTesting, headerPlaced, headerNoFan;
  TBitmap rowNormal, rowHovered, rowSelected;
  TBitmap markWaiting, markTesting, markDone;
  TBitmap progressTrack, progressFill;

  // Loads every picture above (decoded at once, beside the program's work).
  void Load();
};
