/*
 * Holds a copy of a picture and paints it at the control's top-left, blended, scaled or copied
 * depending on its flags.
 */
#include "platform/TImage.h"

#include "platform/TCanvas.h"

TImage::TImage() { SetBounds(0, 0, 105, 105); }

void TImage::SetPicture(const TBitmap& picture) {
  picture_.Assign(picture);
  // An empty picture leaves the bounds alone, so AutoSize never shrinks the control to nothing.
  if (AutoSize && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void TImage::Paint(TCanvas& canvas) {
  if (picture_.Empty()) return;
  if (Transparent && picture_.PixelFormat() == pf32bit && !Stretch) {
    canvas.AlphaBlend(Bounds(0, 0, Width(), Height()), picture_, {0, 0}, TBlendFunction{});
  } else if (Stretch) {
    canvas.StretchDraw(Bounds(0, 0, Width(), Height()), picture_);
  } else {
    canvas.Draw(0, 0, picture_);
  }
}
