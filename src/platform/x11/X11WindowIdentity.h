// What a desktop needs to know of a window beyond its class: the process behind it and the
// machine it runs on (so task managers can find and end it), and the application icon that
// task bars and window switchers show.
#pragma once

#include <X11/Xlib.h>

#include <vector>

namespace platform {

// _NET_WM_ICON data: for each size, width, height, then width * height pixels as
// non-premultiplied 0xAARRGGBB, one per long, as the property's format 32 wants.
// Read once from the program folder's icons (icons/hicolor/NxN/apps/kelvane.png);
// empty when none of them loads.
const std::vector<unsigned long>& ApplicationIconData();

// Sets _NET_WM_PID, WM_CLIENT_MACHINE and _NET_WM_ICON on `window`.
void AnnounceWindowIdentity(Display* display, Window window);

}  // namespace platform
