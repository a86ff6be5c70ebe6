/*
 * Builds the window-manager properties that identify a window: its process id, host name and
 * application icon. The icon list is read from PNG files once, on the first call, and reused for
 * every window after that. AnnounceWindowIdentity writes all three properties and skips the icon
 * when no PNG loaded.
 */
#include "platform/x11/X11WindowIdentity.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>

#include "platform/Png.h"
#include "platform/ProgramFolder.h"
#include "platform/TBitmap.h"

namespace platform {

namespace {

// The sizes a task bar (16, 32) and a window switcher (48, 64) pick from.
constexpr std::array<int, 4> kIconSizes = {16, 32, 48, 64};

// Appends one icon record as width, height, then one packed pixel per long, row by row. The
// ScanLine bytes are read as B, G, R, A.
void AppendIcon(const TBitmap& picture, std::vector<unsigned long>& data) {
  data.push_back(static_cast<unsigned long>(picture.Width()));
  data.push_back(static_cast<unsigned long>(picture.Height()));
  for (int y = 0; y < picture.Height(); ++y) {
    const std::uint8_t* pixel = picture.ScanLine(y);
    for (int x = 0; x < picture.Width(); ++x, pixel += 4) {
      const unsigned alpha = pixel[3];
      // Pictures are kept premultiplied; the property wants straight colour.
      auto straight = [alpha](unsigned channel) {
        // Undoes premultiplication with rounding: alpha 128 and channel 64 give (16320 + 64) / 128
        // = 128. Fully transparent pixels give 0 instead of dividing by zero.
        return alpha == 0 ? 0u : std::min(255u, (channel * 255 + alpha / 2) / alpha);
      };
      data.push_back(static_cast<unsigned long>(alpha) << 24 | straight(pixel[2]) << 16 |
                     straight(pixel[1]) << 8 | straight(pixel[0]));
    }
  }
}

std::vector<unsigned long> ReadApplicationIcon() {
  std::vector<unsigned long> data;
  for (int size : kIconSizes) {
    const std::string name = std::to_string(size) + "x" + std::to_string(size);
    TBitmap picture;
    const auto file = std::filesystem::path(ProgramFolder()) / "icons" / "hicolor" / name / "apps" /
                      "kelvane.png";
    // A file that fails to load, or whose size does not match its folder name, is skipped, so the
    // result may hold fewer than four icons.
    if (LoadPng(file, picture) && picture.Width() == size && picture.Height() == size)
      AppendIcon(picture, data);
  }
  return data;
}

}  // namespace

const std::vector<unsigned long>& ApplicationIconData() {
  // Initialised on the first call only; later calls return the same vector without reading the
  // files again.
  static const std::vector<unsigned long> data = ReadApplicationIcon();
  return data;
}

void AnnounceWindowIdentity(Display* display, Window window) {
  const unsigned long pid = static_cast<unsigned long>(getpid());
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);

  char host[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and gethostname gets one byte less, so the string stays terminated even
  // when the name is cut short.
  if (gethostname(host, sizeof host - 1) == 0) {
    char* hostList[] = {host};
    XTextProperty machine{};
    if (XStringListToTextProperty(hostList, 1, &machine)) {
      XSetWMClientMachine(display, window, &machine);
      // XStringListToTextProperty allocates the value, so it is freed once the property is set.
      XFree(machine.value);
    }
  }

  const auto& icon = ApplicationIconData();
  if (!icon.empty())
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));
}

}  // namespace platform
