// The seam between TForm and the window systems. A back-end makes NativeWindows; a window
// reports input and window-manager changes back through FormEvents, which turns them into the
// form's events. Both back-ends feed the same FormEvents, so injected input in the headless one
// takes the same path as real X11 input.
#pragma once

#include <string>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/TForm.h"
#include "platform/Types.h"

class TBitmap;

namespace platform {

// What a back-end window tells its form. Coordinates are client pixels.
class FormEvents {
 public:
  explicit FormEvents(TForm& form) : form_(form) {}
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  // notches > 0: the wheel turned up (away from the user).
  void MouseWheel(TShiftState shift, int notches, int x, int y);
  void MouseLeave();
  void KeyDown(unsigned short key, TShiftState shift);
  void CharacterTyped(char16_t character);
  // The window's content was lost (exposed); a non-layered form repaints.
  void Exposed();
  // The window manager moved the window (drag, placement).
  void Moved(int left, int top);
  // The user asked to close the window (window manager's close).
  void CloseRequested();

 private:
  TForm& form_;
};

// How a frame is shown (settled by TForm from TLayeredFrameSettings).
struct FramePresentation {
  bool PerPixelAlpha = false;        // the frame's alpha shapes and blends the window
  std::uint8_t ConstantAlpha = 255;  // multiplies the alpha
};

// Which part of the shown frame a new frame changed, so a back-end sends only that.
struct PresentedChange {
  TRect area;                 // bounding box of the changed pixels; empty when none changed
  std::vector<TRect> areas;   // the changed pixels' boxes, one for each part that was compared
  bool alphaChanged = false;  // some pixel's alpha changed (the window's shape may have too)
  bool resized = false;       // the frame has a new size: everything is new
};

// What the screen shows for `frame`: a pf32bit, premultiplied copy with the alpha applied as
// `how` asks (no per-pixel alpha: opaque; ConstantAlpha scales every channel). `shown` keeps its
// pixel buffer when the size stays, so a frame a paint costs no allocation. `changed` names the
// only parts of `frame` that can differ from the last one, when its painter knows; empty: any.
PresentedChange RenderPresentedFrame(const TBitmap& frame, const FramePresentation& how,
                                     TBitmap& shown, std::span<const TRect> changed = {});

class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual void SetBounds(const TRect& bounds) = 0;
  virtual void SetCaption(const UnicodeString& caption) = 0;
  // With or without the window manager's frame and title bar.
  virtual void SetDecorated(bool decorated) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Shows `frame` (pf32bit or pf24bit) at the window's position; the window takes its size.
  // `changed` as for RenderPresentedFrame: the only parts that can differ, or empty for any.
  virtual void Present(const TBitmap& frame, const FramePresentation& how,
                       std::span<const TRect> changed) = 0;
  // Back to a plain rectangular, opaque window.
  virtual void ClearShape() = 0;
  virtual void BeginDrag() = 0;
  virtual void Minimize() = 0;
  virtual void Restore() = 0;
  virtual bool IsMinimized() const = 0;
  virtual void BringToFront() = 0;
  // Makes the window a dialog of `owner` (stays above it) or a normal window (null).
  virtual void SetTransientFor(NativeWindow* owner) = 0;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;
  // The process's back-end: headless when KELVANE_HEADLESS=1 or when no display opens.
  static WindowBackend& Instance();
  // Whether Instance() is (or would be) the headless back-end, without creating windows.
  static bool IsHeadless();
  // Opens the display unless headless mode (KELVANE_HEADLESS=1) is asked for. Empty when the
  // program has where to show its window, else why not ("cannot open display ..."): a window
  // nobody can see must not keep running.
  static std::string DisplayProblem();

  virtual std::unique_ptr<NativeWindow> CreateWindow(TForm& form, FormEvents& events) = 0;
  virtual TPoint ScreenSize() const = 0;
};

}  // namespace platform
