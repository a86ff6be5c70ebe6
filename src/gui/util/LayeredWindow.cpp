/*
 * Pushes a frame to a layered window in a mode chosen on each call: constant and/or per-pixel
 * alpha, a colour key turned into a 32-bit premultiplied frame, or a plain non-layered window when
 * neither applies.
 */
#include "gui/util/LayeredWindow.h"

#include "platform/TForm.h"
#include "platform/Types.h"

namespace gs {

void PerPixelLayeredWindowBase::UpdateFrame(TForm& window, const TBitmap& frame,
                                            std::span<const TRect> changed) {
  const TBitmap& pixels = BitmapHandle(frame);
  // Per-pixel alpha needs a 32-bit frame; another format falls back to constant alpha, the colour
  // key or a plain window.
  const bool perPixel = pixels.PixelFormat() == pf32bit && PerPixelAlpha;
  if (UseConstantAlpha || perPixel) {
    window.UpdateLayeredFrame(
        pixels, TLayeredFrameSettings{UseConstantAlpha, ConstantAlpha, perPixel}, changed);
  } else if (UseColorKey) {
    PushColorKeyed(window, pixels);
  } else {
    window.MakeNonLayered();
  }
}

void PerPixelLayeredWindowBase::PushColorKeyed(TForm& window, const TBitmap& pixels) {
  TBitmap keyed(pixels.Width(), pixels.Height(), pf32bit);
  const int sourceBytes = pixels.BytesPerPixel();
  const std::uint8_t keyBlue = GetBValue(ColorKey), keyGreen = GetGValue(ColorKey),
                     keyRed = GetRValue(ColorKey);
  for (int row = 0; row < pixels.Height(); ++row) {
    const std::uint8_t* from = pixels.ScanLine(row);
    std::uint8_t* to = keyed.ScanLine(row);
    // sourceBytes lets a frame of any pixel size be read; only its first three bytes, in
    // blue-green-red order, are compared with the key.
    for (int column = 0; column < pixels.Width(); ++column, from += sourceBytes, to += 4) {
      const bool isKey = from[0] == keyBlue && from[1] == keyGreen && from[2] == keyRed;
      // Premultiplied: a transparent pixel is all zero.
      to[0] = isKey ? 0 : from[0];
      to[1] = isKey ? 0 : from[1];
      to[2] = isKey ? 0 : from[2];
      to[3] = isKey ? 0 : 255;
    }
  }
  window.UpdateLayeredFrame(keyed, TLayeredFrameSettings{false, 255, true});
}

}  // namespace gs
