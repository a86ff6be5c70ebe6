// A picture; with AutoSize the widget takes the picture's size whenever the picture changes.
#pragma once

#include "gui/widgets/GsWidget.h"

namespace gs {

class WdgImage : public GsWidget {
 public:
  WdgImage();

  TBitmap& Picture() { return picture_; }
  bool AutoSize() const { return autoSize_; }
  // Turning it on takes the picture's size at once.
  void SetAutoSize(bool autoSize);

 protected:
  void Paint(TBitmap& target, const TRect& area) override;

 private:
  void PictureChanged();

  TBitmap picture_;
  bool autoSize_ = true;
};

}  // namespace gs
