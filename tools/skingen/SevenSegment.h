#pragma once

#include "DrawingKit.h"

// Seven-segment glyphs for the LED read-outs. Unlit segments stay faintly visible, as on a
// real display; lit ones get a halo in the glow colour.
namespace skin {

struct LedColours {
  Colour core;  // the lit segment
  Colour halo;  // the glow around it
};

// Segment bits: a (top) = 1, b (top right) = 2, c (bottom right) = 4, d (bottom) = 8,
// e (bottom left) = 16, f (top left) = 32, g (middle) = 64.
unsigned segmentsOfDigit(int digit);
inline constexpr unsigned minusSegments = 64;

void drawSegments(cairo_t* cr, const Rect& box, unsigned segments, const LedColours& colours);

}  // namespace skin
