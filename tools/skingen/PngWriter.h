#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace skin {

// Writes an ARGB32 surface as an 8-bit RGBA PNG with straight (non-premultiplied) alpha,
// always with an alpha channel, even when every pixel is opaque (cairo's own writer drops
// the channel then). Returns an error text, empty on success.
std::string writeRgbaPng(cairo_surface_t* surface, const std::filesystem::path& path);

}  // namespace skin
