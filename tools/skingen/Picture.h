#pragma once

#include <cairo.h>

namespace skin {

// One ARGB32 cairo surface with its drawing context. Move-only; frees both when it ends.
class Picture {
 public:
  Picture(int width, int height);
  ~Picture();
  Picture(Picture&& other) noexcept;
  Picture& operator=(Picture&& other) noexcept;
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  cairo_t* cr() const { return context_; }
  cairo_surface_t* surface() const { return surface_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release();

  cairo_surface_t* surface_ = nullptr;
  cairo_t* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace skin
