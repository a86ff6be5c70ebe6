// xshot [--window ID] out.png: saves the screen, or one window, as a PNG.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ScreenGrab.h"
#include "platform/Png.h"
#include "platform/TBitmap.h"

namespace {

// Prints the usage line and returns status 2, the same status main returns for a bad window id.
int Usage() {
  std::fprintf(stderr, "usage: xshot [--window ID] out.png\n");
  return 2;
}

// Window ids as xdotool and xwininfo print them: decimal or 0x-prefixed hexadecimal.
bool ParseWindowId(const std::string& text, Window& id) {
  if (text.empty()) return false;
  char* end = nullptr;
  // Base 0 makes strtoul accept decimal, 0x-prefixed hex and leading-0 octal; end marks where
  // parsing stopped.
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  // Trailing characters or a zero value reject the text: "0x1c00007" parses, but "12abc" and "0"
  // fail.
  if (*end != '\0' || value == 0) return false;
  id = static_cast<Window>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string output;
  std::string windowText;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A final "--window" with no value falls through to usage; a repeated "--window" keeps the
    // last value.
    if (arg == "--window" && i + 1 < argc)
      windowText = argv[++i];
    else if (output.empty() && !arg.starts_with("--"))
      output = arg;
    else
      return Usage();
  }
  if (output.empty()) return Usage();

  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "xshot: cannot open the display\n");
    return 1;
  }
  Window window = DefaultRootWindow(display);
  if (!windowText.empty() && !ParseWindowId(windowText, window)) {
    std::fprintf(stderr, "xshot: not a window id: %s\n", windowText.c_str());
    XCloseDisplay(display);
    return 2;
  }
  TBitmap shot;
  // A non-empty message means the grab failed; the display is closed before that is checked or the
  // PNG is saved.
  const std::string problem = GrabWindow(display, window, shot);
  XCloseDisplay(display);
  if (!problem.empty()) {
    std::fprintf(stderr, "xshot: %s\n", problem.c_str());
    return 1;
  }
  const platform::PngResult saved = platform::SavePng(output, shot);
  if (!saved) {
    std::fprintf(stderr, "xshot: %s\n", saved.error.c_str());
    return 1;
  }
  return 0;
}
