// The screen the windows live on.
#pragma once

#include "platform/Types.h"

class TScreen : public TObject {
 public:
  // Size of the primary screen in pixels (X11: the root window; headless: 1920 x 1080 unless set).
  int Width() const;
  int Height() const;
  // Headless only: changes the simulated screen size (tests, the scenario player).
  void SetHeadlessSize(int width, int height);
};

extern TScreen* const Screen;
