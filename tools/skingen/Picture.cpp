/*
 * Owns a cairo ARGB32 image surface and a context drawing on it. A move takes both handles and
 * leaves the source with nulls. release destroys the context before the surface and then clears
 * both, so a moved-from object is destroyed without effect.
 */
#include "Picture.h"

#include <utility>

namespace skin {

Picture::Picture(int width, int height)
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      context_(cairo_create(surface_)),
      width_(width),
      height_(height) {}

Picture::~Picture() { release(); }

Picture::Picture(Picture&& other) noexcept
    : surface_(std::exchange(other.surface_, nullptr)),
      context_(std::exchange(other.context_, nullptr)),
      width_(other.width_),
      height_(other.height_) {}

Picture& Picture::operator=(Picture&& other) noexcept {
  // Guards against self-move, which would otherwise release the very handles it is about to take.
  if (this != &other) {
    release();
    surface_ = std::exchange(other.surface_, nullptr);
    context_ = std::exchange(other.context_, nullptr);
    width_ = other.width_;
    height_ = other.height_;
  }
  return *this;
}

void Picture::release() {
  if (context_) cairo_destroy(context_);
  if (surface_) cairo_surface_destroy(surface_);
  context_ = nullptr;
  surface_ = nullptr;
}

}  // namespace skin
