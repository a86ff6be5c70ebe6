// Reads a window's pixels from the X server into a bitmap.
#pragma once

#include <X11/Xlib.h>

#include <string>

class TBitmap;

// Copies what `window` shows (the root window: the whole screen) into `dest` as pf24bit.
// Returns an empty string, or why it failed.
std::string GrabWindow(Display* display, Window window, TBitmap& dest);
