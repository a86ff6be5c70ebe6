// Shows each painted frame of a widget tree as the whole content of a borderless window, with
// the frame's per-pixel alpha shaping it. The host owns one instance per window and calls
// UpdateFrame from its paint handler.
#pragma once

#include <cstdint>
#include <span>

#include "platform/TBitmap.h"

class TForm;

namespace gs {

class PerPixelLayeredWindowBase {
 public:
  PerPixelLayeredWindowBase() = default;
  virtual ~PerPixelLayeredWindowBase() = default;
  PerPixelLayeredWindowBase(const PerPixelLayeredWindowBase&) = delete;
  PerPixelLayeredWindowBase& operator=(const PerPixelLayeredWindowBase&) = delete;

  // These only store; they take effect with the next UpdateFrame.
  void SetUseConstantAlpha(bool use) { UseConstantAlpha = use; }
  void SetConstantAlpha(std::uint8_t alpha) { ConstantAlpha = alpha; }
  void SetPerPixelAlpha(bool use) { PerPixelAlpha = use; }

  // Shows `frame` as the window's content. The window keeps its screen position and takes the
  // frame's size. With neither constant nor per-pixel alpha usable and no colour key, the window
  // goes back to a plain, non-layered one and nothing is pushed.
  // `changed`, when given, names the only parts of `frame` that differ from the last frame.
  void UpdateFrame(TForm& window, const TBitmap& frame, std::span<const TRect> changed = {});

  std::uint32_t ColorKey = 0xFFFFFFFF;  // 0x00BBGGRR shown fully transparent in colour-key mode
  bool UseColorKey = false;
  // Kept for the settings' sake: the platform's windows always pass input where the frame's
  // alpha is 0 and take it elsewhere, so this has no effect.
  bool ClickThrough = false;
  bool UseConstantAlpha = false;
  std::uint8_t ConstantAlpha = 255;  // applied on top of the per-pixel alpha
  bool PerPixelAlpha = false;        // use a 32-bit frame's own alpha

 protected:
  // The pixels behind the frame that the window system shows.
  virtual const TBitmap& BitmapHandle(const TBitmap& frame) = 0;

 private:
  // Colour-key mode: key-coloured pixels become transparent, the rest opaque.
  void PushColorKeyed(TForm& window, const TBitmap& pixels);
};

// The layered window the program creates: the frame bitmap is shown as it is.
class TPerPixelLayeredWindowMaker : public PerPixelLayeredWindowBase {
 protected:
  const TBitmap& BitmapHandle(const TBitmap& frame) override { return frame; }
};

}  // namespace gs
