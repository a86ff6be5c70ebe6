/*
 * Width and Height ask the window backend for the screen size on every call; SetHeadlessSize
 * changes only the headless desktop's simulated size.
 */
#include "platform/Screen.h"

#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessDesktop.h"

namespace {
TScreen screenInstance;
}  // namespace

TScreen* const Screen = &screenInstance;

int TScreen::Width() const { return platform::WindowBackend::Instance().ScreenSize().X; }

int TScreen::Height() const { return platform::WindowBackend::Instance().ScreenSize().Y; }

void TScreen::SetHeadlessSize(int width, int height) {
  platform::HeadlessDesktop::Instance().SetScreenSize(width, height);
}
