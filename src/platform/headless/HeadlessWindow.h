// A window of the headless back-end: bounds, visibility and the last shown frame in memory.
#pragma once

#include <memory>

#include "platform/TBitmap.h"
#include "platform/WindowBackend.h"

namespace platform {

class HeadlessWindow : public NativeWindow {
 public:
  HeadlessWindow(TForm& form, FormEvents& events);
  ~HeadlessWindow() override;

  void SetBounds(const TRect& bounds) override { bounds_ = bounds; }
  void SetCaption(const UnicodeString&) override {}
  void SetDecorated(bool) override {}
  void Show() override;
  void Hide() override;
  void Present(const TBitmap& frame, const FramePresentation& how,
               std::span<const TRect> changed) override;
  // Only Present changes what a headless window shows; a non-layered form presents again.
  void ClearShape() override {}
  void BeginDrag() override;
  void Minimize() override { minimized_ = true; }
  void Restore() override { minimized_ = false; }
  bool IsMinimized() const override { return minimized_; }
  void BringToFront() override;
  void SetTransientFor(NativeWindow*) override {}

  TForm& Form() const { return form_; }
  FormEvents& Events() const { return events_; }
  TRect Bounds() const { return bounds_; }
  void MoveTo(int left, int top);
  bool Viewable() const { return visible_ && !minimized_; }
  // Whether a press at this screen point lands here: inside, viewable, and not on a pixel shown
  // with alpha 0.
  bool TakesInputAt(TPoint screenPoint) const;
  const TBitmap* Frame() const { return frame_.Empty() ? nullptr : &frame_; }

 private:
  TForm& form_;
  FormEvents& events_;
  TRect bounds_;
  bool visible_ = false;
  bool minimized_ = false;
  TBitmap frame_;  // as shown: pf32bit with the alpha the screen would use
};

}  // namespace platform
