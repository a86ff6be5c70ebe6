#include "platform/WindowBackend.h"

#include "platform/TBitmap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/headless/HeadlessBackend.h"
#include "platform/x11/X11Backend.h"

namespace platform {

namespace {

enum class Choice { Undecided, Headless, X11 };
Choice choice = Choice::Undecided;

bool HeadlessRequested() {
  const char* headless = std::getenv("KELVANE_HEADLESS");
  return headless != nullptr && std::strcmp(headless, "1") == 0;
}

bool DisplayNamed() {
  const char* display = std::getenv("DISPLAY");
  return display != nullptr && *display != '\0';
}

}  // namespace

namespace {

std::uint8_t Scale(std::uint8_t value, std::uint8_t factor) {
  return static_cast<std::uint8_t>((value * factor + 127) / 255);
}

}  // namespace

void RenderPresentedFrame(const TBitmap& frame, const FramePresentation& how, TBitmap& shown) {
  if (shown.PixelFormat() != pf32bit) shown.SetPixelFormat(pf32bit);
  if (shown.Width() != frame.Width() || shown.Height() != frame.Height()) shown.SetSize(frame.Width(), frame.Height());
  const bool ownAlpha = frame.PixelFormat() == pf32bit && how.PerPixelAlpha;
  const int inStep = frame.BytesPerPixel();
  for (int row = 0; row < frame.Height(); ++row) {
    const std::uint8_t* in = frame.ScanLine(row);
    std::uint8_t* out = shown.ScanLine(row);
    if (ownAlpha && how.ConstantAlpha == 255) {
      std::memcpy(out, in, static_cast<std::size_t>(frame.Stride()));
      continue;
    }
    for (int x = 0; x < frame.Width(); ++x, in += inStep, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = ownAlpha ? in[3] : 255;
      // Premultiplied pixels: a constant alpha scales colour and alpha alike.
      if (how.ConstantAlpha != 255)
        for (int c = 0; c < 4; ++c) out[c] = Scale(out[c], how.ConstantAlpha);
    }
  }
}

bool WindowBackend::IsHeadless() {
  if (choice != Choice::Undecided) return choice == Choice::Headless;
  return HeadlessRequested() || !DisplayNamed();
}

WindowBackend& WindowBackend::Instance() {
  // Never destroyed: forms may outlive static destruction order, and their windows need it.
  static WindowBackend* const backend = [] {
    std::unique_ptr<WindowBackend> made;
    if (!IsHeadless()) {
      made = MakeX11Backend();
      if (!made) std::fprintf(stderr, "kelvane: cannot open the X display; running without windows\n");
    }
    if (made) {
      choice = Choice::X11;
      return made.release();
    }
    choice = Choice::Headless;
    return MakeHeadlessBackend().release();
  }();
  return *backend;
}

}  // namespace platform
