/*
 * Shows its picture and, with AutoSize on, takes the picture's size on each change.
 */
#include "gui/widgets/WdgImage.h"

namespace gs {

WdgImage::WdgImage() {
  picture_.OnChange = [this](TObject*) { PictureChanged(); };
}

void WdgImage::PictureChanged() {
  // An empty picture (width or height under 1) keeps the current size.
  if (!autoSize_ || picture_.Width() < 1 || picture_.Height() < 1) return;
  if (Width() != picture_.Width()) SetWidth(picture_.Width());
  if (Height() != picture_.Height()) SetHeight(picture_.Height());
}

void WdgImage::SetAutoSize(bool autoSize) {
  if (autoSize == autoSize_) return;
  autoSize_ = autoSize;
  // Unlike PictureChanged, this does not skip an empty picture.
  if (autoSize_) SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void WdgImage::Paint(TBitmap& target, const TRect& area) { DrawGraphic(target, area, picture_); }

}  // namespace gs
