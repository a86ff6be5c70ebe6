// A picture drawn on its form. With Transparent a 32-bit picture is blended by its
// (premultiplied) alpha; otherwise it is copied. Stretch scales it to the bounds, AutoSize makes
// the bounds the picture's size whenever a picture is assigned.
#pragma once

#include "platform/TControl.h"
#include "platform/TBitmap.h"

class TImage : public TControl {
 public:
  TImage();

  const TBitmap& Picture() const { return picture_; }
  // Takes a copy of `picture`.
  void SetPicture(const TBitmap& picture);

  bool AutoSize = false;
  bool Stretch = false;
  bool Transparent = false;

  void Paint(TCanvas& canvas) override;

 private:
  TBitmap picture_;
};
