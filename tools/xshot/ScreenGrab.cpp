/*
 * Copies a window's pixels from the X server into a 24-bit bitmap. GrabWindow checks that the
 * window exists and is viewable, then fetches a ZPixmap image of its whole area. Channel converts
 * each pixel through the image's colour masks. Failures come back as text, and success as an empty
 * string.
 */
#include "ScreenGrab.h"

#include <X11/Xutil.h>

#include <bit>
#include <cstdint>

#include "platform/TBitmap.h"

namespace {

// A channel of an XImage pixel by its mask, scaled to 8 bits.
std::uint8_t Channel(unsigned long pixel, unsigned long mask) {
  // A zero mask has no bits to read, so the channel is 0.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const unsigned long value = (pixel & mask) >> shift;
  // Narrow channels are scaled up. A 5-bit value of 16 becomes 16*255/31 = 131, and 31 becomes
  // 255. Wider channels keep their top 8 bits, so the 10-bit value 1023 >> 2 = 255.
  return static_cast<std::uint8_t>(bits >= 8 ? value >> (bits - 8)
                                             : value * 255 / ((1ul << bits) - 1));
}

}  // namespace

std::string GrabWindow(Display* display, Window window, TBitmap& dest) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return "no such window";
  // XGetImage needs a viewable window, so checking first returns a readable reason instead of an X
  // error.
  if (attributes.map_state != IsViewable) return "the window is not on screen";
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (!image) return "the X server gave no image";
  dest.SetPixelFormat(pf24bit);
  dest.SetSize(attributes.width, attributes.height);
  for (int y = 0; y < attributes.height; ++y) {
    std::uint8_t* row = dest.ScanLine(y);
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      // Each pixel takes three bytes, stored as blue, green, red.
      row[x * 3 + 0] = Channel(pixel, image->blue_mask);
      row[x * 3 + 1] = Channel(pixel, image->green_mask);
      row[x * 3 + 2] = Channel(pixel, image->red_mask);
    }
  }
  XDestroyImage(image);
  return {};
}
