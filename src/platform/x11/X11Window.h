// A window of the X11 back-end. Frames are kept in a client-side buffer and put on the window
// with XPutImage (again on every expose); the input shape, and without a compositor the
// bounding shape too, follow the frame's alpha.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/TBitmap.h"
#include "platform/WindowBackend.h"
#include "platform/x11/X11Display.h"

namespace platform {

class X11Window : public NativeWindow, public X11EventTarget {
 public:
  X11Window(X11Display& display, FormEvents& events, const TRect& bounds);
  ~X11Window() override;

  void SetBounds(const TRect& bounds) override;
  void SetCaption(const UnicodeString& caption) override;
  void SetDecorated(bool decorated) override;
  void Show() override;
  void Hide() override;
  void Present(const TBitmap& frame, const FramePresentation& how,
               std::span<const TRect> changed) override;
  void ClearShape() override;
  void BeginDrag() override;
  void Minimize() override;
  void Restore() override;
  bool IsMinimized() const override;
  void BringToFront() override;
  // Also keeps the dialog above its owner without a window manager: raising the owner raises
  // the dialog after it.
  void SetTransientFor(NativeWindow* owner) override;

  Window Handle() const { return window_; }
  // One event for this window, from X11Display.
  void Handle(const XEvent& event) override;

 private:
  void Redraw();
  void Redraw(const TRect& area);  // part of the shown frame
  // Input shape (and outline without a compositor) from the shown frame's alpha.
  void ApplyShape();
  void SetShapeRectangles(const std::vector<TRect>& rectangles);
  void ReportPosition();
  void ManualDrag(const XEvent& event);
  void Activate();
  // Key presses become virtual keys and the characters the keyboard layout gives.
  void KeyPressed(const XKeyEvent& event);
  void RaiseDialogs();
  // The window that should have the keyboard when this one is activated: its topmost shown
  // dialog, or itself.
  X11Window& FocusTarget();
  void Detach();  // leaves the owner's dialog list

  X11Display& display_;
  FormEvents& events_;
  Window window_ = 0;
  GC gc_ = nullptr;
  XIC inputContext_ = nullptr;       // null without an input method
  X11Window* owner_ = nullptr;       // the window this one is a dialog of
  std::vector<X11Window*> dialogs_;  // windows that are dialogs of this one
  TRect bounds_;
  bool mapped_ = false;
  bool shownByProgram_ = false;
  bool minimized_ = false;    // without a window manager, minimising unmaps the window
  TBitmap shown_;             // the frame as shown, kept for exposes
  std::vector<TRect> shape_;  // what was last set as the shape; empty = rectangular
  bool shaped_ = false;
  bool outlineCut_ = false;  // the bounding shape follows the alpha too (no compositor)
  // The press that a drag starts from: button and pointer position on the screen.
  unsigned pressedButton_ = 0;
  TPoint pressRoot_;
  // Manual dragging when no window manager moves windows for us.
  bool dragging_ = false;
  TPoint dragAnchor_;
};

}  // namespace platform
