// A form control showing a 32-bit picture with its alpha channel (or, without AlphaChannel or
// with a picture of another format, the picture stretched to the control).
#pragma once

#include <cstdint>

#include "gui/widgets/GsWidget.h"
#include "platform/TControl.h"
#include "platform/TBitmap.h"

namespace gs {

class GsImage : public TControl {
 public:
  GsImage();

  TBitmap& Picture() { return picture_; }
  // Takes a copy of `picture`, then fits the size (AutoSize) and repaints.
  void SetPicture(const TBitmap& picture);
  // Call after changing Picture() in place.
  void PictureChanged();

  bool AlphaChannel() const { return alphaChannel_; }
  void SetAlphaChannel(bool value);
  bool AlphaBlend() const { return alphaBlend_; }
  void SetAlphaBlend(bool value);
  std::uint8_t AlphaValue() const { return alphaValue_; }
  void SetAlphaValue(std::uint8_t value);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  GsAlphaFormat AlphaFormat = gafDefined;

  void Paint(TCanvas& canvas) override;

 private:
  TBitmap picture_;
  bool alphaChannel_ = false;
  bool alphaBlend_ = false;
  std::uint8_t alphaValue_ = 255;
  bool autoSize_ = false;
};

}  // namespace gs
