#include "platform/WindowBackend.h"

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
