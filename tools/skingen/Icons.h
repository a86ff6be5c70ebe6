#pragma once

#include "DrawingKit.h"

// Line icons drawn into a square box, in one stroke weight, for buttons and hot-spots.
namespace skin::icons {

void cross(cairo_t* cr, const Rect& box, const Colour& c, double lineWidth = 1.8);
void minus(cairo_t* cr, const Rect& box, const Colour& c, double lineWidth = 1.8);
void thermometer(cairo_t* cr, const Rect& box, const Colour& c);
void fan(cairo_t* cr, const Rect& box, const Colour& c, double turn = 0);
void bolt(cairo_t* cr, const Rect& box, const Colour& c);
void gear(cairo_t* cr, const Rect& box, const Colour& c);
void tick(cairo_t* cr, const Rect& box, const Colour& c, double lineWidth = 2);
void chainLink(cairo_t* cr, const Rect& box, const Colour& c);
void chevronDown(cairo_t* cr, const Rect& box, const Colour& c);
void bell(cairo_t* cr, const Rect& box, const Colour& c);

}  // namespace skin::icons
