/*
 * Shows a copied picture, choosing at paint time between a stretched draw and an alpha blend. Each
 * setter that changes what is shown goes through PictureChanged, which resizes under AutoSize and
 * repaints.
 */
#include "gui/vcl/GsImage.h"

#include "gui/graphics/Compositing.h"
#include "platform/TCanvas.h"

namespace gs {

GsImage::GsImage() { SetBounds(0, 0, 105, 105); }

void GsImage::SetPicture(const TBitmap& picture) {
  picture_.Assign(picture);
  PictureChanged();
}

void GsImage::PictureChanged() {
  if (autoSize_ && !picture_.Empty()) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
  Invalidate();
}

void GsImage::SetAlphaChannel(bool value) {
  if (value == alphaChannel_) return;
  alphaChannel_ = value;
  PictureChanged();
}

void GsImage::SetAlphaBlend(bool value) {
  if (value == alphaBlend_) return;
  alphaBlend_ = value;
  PictureChanged();
}

void GsImage::SetAlphaValue(std::uint8_t value) {
  if (value == alphaValue_) return;
  alphaValue_ = value;
  // The alpha value only shows while blending, so otherwise it is just stored.
  if (alphaBlend_) PictureChanged();
}

void GsImage::SetAutoSize(bool value) {
  autoSize_ = value;
  if (autoSize_) PictureChanged();
}

void GsImage::Paint(TCanvas& canvas) {
  if (Width() == 0 || Height() == 0 || picture_.Empty()) return;
  const TRect area = Bounds(0, 0, Width(), Height());
  // Without AlphaChannel or a 32-bit picture the alpha is ignored; with alpha but no blending the
  // picture is blended at full opacity; AlphaFormat then picks the premultiplied or the 24-bit
  // blend.
  if (!alphaChannel_ || picture_.PixelFormat() != pf32bit) {
    canvas.StretchDraw(area, picture_);
  } else if (!alphaBlend_) {
    BlendOntoCanvas24(canvas, area, picture_, {0, 0}, 255);
  } else if (AlphaFormat == gafPremultiplied) {
    BlendOntoCanvas(canvas, area, picture_, {0, 0}, alphaValue_);
  } else {
    BlendOntoCanvas24(canvas, area, picture_, {0, 0}, alphaValue_);
  }
}

}  // namespace gs
