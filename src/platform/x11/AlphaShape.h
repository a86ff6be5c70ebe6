// The part of a frame that the window keeps: runs of pixels whose alpha is not 0, row by row,
// as rectangles one pixel high (merged downwards when rows repeat). Input and, without a
// compositor, the window's outline follow it.
#pragma once

#include <vector>

#include "platform/Types.h"

class TBitmap;

namespace platform {

// For a pf32bit frame; any other frame is fully opaque (one rectangle).
std::vector<TRect> OpaqueRectangles(const TBitmap& frame);

}  // namespace platform
