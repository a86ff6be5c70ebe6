/*
 * Chooses the process-wide window back-end once: X11 when a display is named and opens, headless
 * otherwise. It also renders layered frames into the 32-bit copy a back-end shows.
 * RenderPresentedFrame clips the changed rectangles to the frame and converts each part to
 * premultiplied pixels with the constant alpha. It copies only rows that differ into `shown`. It
 * reports the changed boxes, their union, and whether any alpha or the size changed.
 */
#include "platform/WindowBackend.h"

#include "platform/TBitmap.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/headless/HeadlessBackend.h"
#include "platform/x11/X11Backend.h"

namespace platform {

namespace {

enum class Choice { Undecided, Headless, X11 };
// Set only by Instance; until then IsHeadless judges by the environment alone.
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
  // Rounded product over 255. Example: Scale(128, 128) is (16384 + 127) / 255 = 64, and Scale(v,
  // 255) is v.
  return static_cast<std::uint8_t>((value * factor + 127) / 255);
}

// Leftmost and rightmost differing pixel of two rows (4 bytes a pixel), and whether an alpha
// byte differs between them; false when the rows are equal.
bool DifferingSpan(const std::uint8_t* a, const std::uint8_t* b, int width, int& first, int& last,
                   bool& alphaDiffers) {
  const std::size_t bytes = static_cast<std::size_t>(width) * 4;
  // Once the whole-row compare fails, both scans must meet a differing pixel, so they stay inside
  // the row.
  if (std::memcmp(a, b, bytes) == 0) return false;
  first = 0;
  while (std::memcmp(a + first * 4, b + first * 4, 4) == 0) ++first;
  last = width - 1;
  while (std::memcmp(a + last * 4, b + last * 4, 4) == 0) --last;
  alphaDiffers = false;
  // Alpha is checked only in [first, last], which holds every differing pixel.
  for (int x = first; x <= last && !alphaDiffers; ++x) alphaDiffers = a[x * 4 + 3] != b[x * 4 + 3];
  return true;
}

}  // namespace

namespace {

TRect Enclosing(const TRect& a, const TRect& b) {
  if (a.IsEmpty()) return b;
  return TRect{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
               std::max(a.Bottom, b.Bottom)};
}

// Brings `part` of `shown` up to `frame` as `how` asks; the bounding box of the pixels that
// changed (empty when none did).
TRect RenderPart(const TBitmap& frame, const FramePresentation& how, TBitmap& shown,
                 const TRect& part, std::vector<std::uint8_t>& converted, bool& alphaChanged) {
  const bool ownAlpha = frame.PixelFormat() == pf32bit && how.PerPixelAlpha;
  const int inStep = frame.BytesPerPixel();
  const int width = part.Width();
  // Starts inverted so the first differing row sets the box. With no differing row, right stays at
  // or below left and the result is empty.
  int left = part.Right, top = part.Bottom, right = part.Left, bottom = part.Top;
  for (int row = part.Top; row < part.Bottom; ++row) {
    const std::uint8_t* in = frame.ScanLine(row) + static_cast<std::ptrdiff_t>(part.Left) * inStep;
    const std::uint8_t* wanted = in;
    // Only a 32-bit frame with its own alpha at full constant alpha is compared straight from the
    // frame. Every other case builds a 4-byte row first.
    if (!(ownAlpha && how.ConstantAlpha == 255)) {
      converted.resize(static_cast<std::size_t>(width) * 4);
      std::uint8_t* out = converted.data();
      for (int x = 0; x < width; ++x, in += inStep, out += 4) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        // Without its own alpha a pixel is opaque before the constant alpha scales it.
        out[3] = ownAlpha ? in[3] : 255;
        // Premultiplied pixels: a constant alpha scales colour and alpha alike.
        if (how.ConstantAlpha != 255)
          for (int c = 0; c < 4; ++c) out[c] = Scale(out[c], how.ConstantAlpha);
      }
      wanted = converted.data();
    }
    std::uint8_t* showing = shown.ScanLine(row) + static_cast<std::ptrdiff_t>(part.Left) * 4;
    int first = 0, last = 0;
    bool alphaDiffers = false;
    if (!DifferingSpan(wanted, showing, width, first, last, alphaDiffers)) continue;
    std::memcpy(showing, wanted, static_cast<std::size_t>(width) * 4);
    left = std::min(left, part.Left + first);
    right = std::max(right, part.Left + last + 1);
    top = std::min(top, row);
    bottom = row + 1;
    alphaChanged = alphaChanged || alphaDiffers;
  }
  return right > left ? TRect{left, top, right, bottom} : TRect{};
}

}  // namespace

PresentedChange RenderPresentedFrame(const TBitmap& frame, const FramePresentation& how,
                                     TBitmap& shown, std::span<const TRect> changed) {
  PresentedChange change;
  // `shown` is kept 32-bit so RenderPart can step it 4 bytes a pixel.
  if (shown.PixelFormat() != pf32bit) shown.SetPixelFormat(pf32bit);
  if (shown.Width() != frame.Width() || shown.Height() != frame.Height()) {
    shown.SetSize(frame.Width(), frame.Height());
    change.resized = true;
  }
  const TRect whole{0, 0, frame.Width(), frame.Height()};
  std::vector<TRect> parts;
  // After a resize, or with no `changed` given, the whole frame is rendered.
  if (change.resized || changed.empty()) {
    parts.push_back(whole);
  } else {
    for (const TRect& area : changed) {
      // Clips to the frame. Example: {-5, 10, 50, 20} on a 40-wide frame becomes {0, 10, 40, 20},
      // and a rectangle wholly outside is dropped.
      const TRect part{std::max(area.Left, 0), std::max(area.Top, 0),
                       std::min(area.Right, whole.Right), std::min(area.Bottom, whole.Bottom)};
      if (!part.IsEmpty()) parts.push_back(part);
    }
  }
  std::vector<std::uint8_t> converted;
  for (const TRect& part : parts) {
    const TRect found = RenderPart(frame, how, shown, part, converted, change.alphaChanged);
    if (found.IsEmpty()) continue;
    change.areas.push_back(found);
    change.area = Enclosing(change.area, found);
  }
  // A resize reports the whole frame and an alpha change whatever the compare found.
  if (change.resized) {
    change.area = whole;
    change.areas.assign(1, whole);
    change.alphaChanged = true;
  }
  return change;
}

bool WindowBackend::IsHeadless() {
  // Once Instance has chosen, its choice wins, so a failed X11 open reads as headless even with
  // DISPLAY set.
  if (choice != Choice::Undecided) return choice == Choice::Headless;
  return HeadlessRequested() || !DisplayNamed();
}

std::string WindowBackend::DisplayProblem() {
  if (HeadlessRequested()) return {};
  if (!DisplayNamed())
    return "cannot open display: DISPLAY is not set (KELVANE_HEADLESS=1 runs without a display)";
  // Makes the choice, opening the display if that has not happened yet.
  Instance();
  if (choice == Choice::X11) return {};
  return std::string("cannot open display \"") + std::getenv("DISPLAY") + "\"";
}

WindowBackend& WindowBackend::Instance() {
  // Never destroyed: forms may outlive static destruction order, and their windows need it.
  static WindowBackend* const backend = [] {
    std::unique_ptr<WindowBackend> made;
    if (!IsHeadless()) {
      made = MakeX11Backend();
      // A display that fails to open falls back to headless instead of ending the program.
      if (!made)
        std::fprintf(stderr, "kelvane: cannot open the X display; running without windows\n");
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
