// A top-level window with the class library's form shape. The window itself lives in a back-end
// (X11 or headless, see WindowBackend.h); the form keeps geometry, caption and events, merges
// repaints, and either shows frames pushed by UpdateLayeredFrame (per-pixel alpha, shaped by the
// frame's alpha) or, when not layered, what OnPaint draws on its Canvas.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "platform/Types.h"

class TBitmap;
class TCanvas;

namespace platform {
class NativeWindow;
class FormEvents;
}  // namespace platform

// Virtual key codes, with the desktop API's values.
constexpr unsigned short VK_BACK = 0x08;
constexpr unsigned short VK_TAB = 0x09;
constexpr unsigned short VK_RETURN = 0x0D;
constexpr unsigned short VK_ESCAPE = 0x1B;
constexpr unsigned short VK_SPACE = 0x20;
constexpr unsigned short VK_END = 0x23;
constexpr unsigned short VK_HOME = 0x24;
constexpr unsigned short VK_LEFT = 0x25;
constexpr unsigned short VK_UP = 0x26;
constexpr unsigned short VK_RIGHT = 0x27;
constexpr unsigned short VK_DOWN = 0x28;
constexpr unsigned short VK_DELETE = 0x2E;

// Modal results, with the class library's values.
constexpr int mrNone = 0;
constexpr int mrOk = 1;
constexpr int mrCancel = 2;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
// bsNone: no frame or title bar (every window of this program but the message box).
enum TFormBorderStyle { bsNone, bsDialog };

using TMouseEvent =
    std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
// notches: positive when the wheel turns away from the user (up), negative toward the user.
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int notches, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, unsigned short& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char16_t& key)>;
using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;

// How UpdateLayeredFrame shows a frame (the layered-window blend settings).
struct TLayeredFrameSettings {
  bool UseConstantAlpha = false;     // apply ConstantAlpha
  std::uint8_t ConstantAlpha = 255;  // multiplies every pixel's alpha
  bool PerPixelAlpha = false;        // use the frame's own alpha (32-bit frames only)
};

class TForm : public TObject {
 public:
  TForm();
  // Fires OnDestroy if it has not fired yet, then closes the window.
  ~TForm() override;
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  // --- geometry (screen pixels; forms are borderless, so the window is the client area)
  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int ClientWidth() const { return bounds_.Width(); }
  int ClientHeight() const { return bounds_.Height(); }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);
  void SetLeft(int left) { SetBounds(left, Top(), Width(), Height()); }
  void SetTop(int top) { SetBounds(Left(), top, Width(), Height()); }
  void SetClientWidth(int width) { SetBounds(Left(), Top(), width, Height()); }
  void SetClientHeight(int height) { SetBounds(Left(), Top(), Width(), height); }

  // Frame and title bar; default bsNone. Set before the form is first shown.
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TFormBorderStyle style);

  // --- title and visibility
  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);
  bool Visible() const { return visible_; }
  // Maps the window and asks for a first paint; fires OnShow.
  void Show();
  void Hide();
  // Asks OnClose (default action caHide); hides the form, and ends the application when this is
  // the main form (unless OnClose chose caNone). A modal form gets ModalResult mrCancel if unset.
  void Close();
  // Shows the form and runs a nested loop until ModalResult is set or the form closes; hides it
  // and returns the result (mrCancel when a headless driver ran dry).
  int ShowModal();
  int ModalResult() const { return modalResult_; }
  // Setting a non-zero result ends a running ShowModal.
  void SetModalResult(int result) { modalResult_ = result; }

  // --- painting
  // Asks for a repaint; all requests until the loop gets to it become one OnPaint.
  void Invalidate();
  // Background colour of the Canvas before each OnPaint of a non-layered form.
  TColor Color = clSilver;
  // The drawing surface of OnPaint for a non-layered form (client size, pf32bit); what is drawn
  // on it is shown after OnPaint returns. A layered form pushes frames instead.
  TCanvas& Canvas();

  // Shows `frame` as the window's content: the window keeps its position and takes the frame's
  // size. A 32-bit frame with PerPixelAlpha shows with its alpha (times ConstantAlpha when
  // UseConstantAlpha); alpha 0 is click-through and, without a compositor, cut out of the shape.
  // Without PerPixelAlpha and UseConstantAlpha, or with a frame that is not pf32bit and no
  // UseConstantAlpha, the window goes back to non-layered (MakeNonLayered) and nothing is pushed.
  // `changed`, when given, names the only parts of `frame` that differ from the last one pushed,
  // so only they are compared and sent.
  void UpdateLayeredFrame(const TBitmap& frame, const TLayeredFrameSettings& settings,
                          std::span<const TRect> changed = {});
  // A plain rectangular window again, drawn by OnPaint on Canvas.
  void MakeNonLayered();
  bool IsLayered() const { return layered_; }

  // --- window management
  // The window follows the pointer until the button is released (call from a press handler).
  void BeginWindowDrag();
  void Minimize();
  void Restore();
  bool IsMinimized() const;
  // De-iconifies, asks the window manager to activate the window and raises it.
  void BringToFront();

  // --- messages (from the instance socket, the suspend monitor and tests)
  // Returns whether the form handled the message; the base handles none.
  virtual bool HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

  // --- events (all on the main thread; coordinates are client pixels)
  TNotifyEvent OnPaint;
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;
  TMouseMoveEvent OnMouseMove;
  TMouseWheelEvent OnMouseWheel;
  TNotifyEvent OnMouseLeave;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TNotifyEvent OnShow;
  TCloseEvent OnClose;
  TNotifyEvent OnDestroy;

  // Fires OnDestroy once (the application does this before it frees its forms).
  void FireDestroy();
  // The back-end window, created on first need. For back-ends and their tests.
  platform::NativeWindow& Native();
  // The back-end window if it exists, else null.
  platform::NativeWindow* NativeIfCreated() const { return native_.get(); }

 private:
  friend class platform::FormEvents;
  void PaintNow();

  TRect bounds_{0, 0, 434, 320};
  UnicodeString caption_;
  TFormBorderStyle borderStyle_ = bsNone;
  bool visible_ = false;
  bool layered_ = false;
  bool repaintQueued_ = false;
  bool destroyFired_ = false;
  bool inModalLoop_ = false;
  int modalResult_ = mrNone;
  std::unique_ptr<TBitmap> canvasSurface_;
  std::unique_ptr<platform::FormEvents> events_;
  std::unique_ptr<platform::NativeWindow> native_;
  std::shared_ptr<bool> alive_;  // lets posted repaints notice a destroyed form
};
