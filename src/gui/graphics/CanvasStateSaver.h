// Saves a canvas's viewport origin and clip rectangle and puts them back when it goes out of
// scope, so every widget paints in its own coordinates and leaves the canvas as it found it.
#pragma once

#include <optional>

#include "platform/TCanvas.h"

namespace gs {

class CanvasStateSaver {
 public:
  explicit CanvasStateSaver(TCanvas& canvas)
      : canvas_(canvas), origin_(canvas.ViewportOrigin()), clip_(canvas.ClipRect()) {}
  ~CanvasStateSaver() {
    canvas_.SetClipRect(clip_);
    canvas_.SetViewportOrigin(origin_);
  }
  CanvasStateSaver(const CanvasStateSaver&) = delete;
  CanvasStateSaver& operator=(const CanvasStateSaver&) = delete;

 private:
  TCanvas& canvas_;
  TPoint origin_;
  std::optional<TRect> clip_;
};

}  // namespace gs
