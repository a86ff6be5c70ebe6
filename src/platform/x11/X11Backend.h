// The X11 back-end (Xlib + XShape). Null when the display cannot be opened.
#pragma once

#include <memory>

#include "platform/WindowBackend.h"

namespace platform {

std::unique_ptr<WindowBackend> MakeX11Backend();

}  // namespace platform
