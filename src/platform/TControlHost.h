// Gives a form a list of drawn controls. The host hooks the form's paint, mouse and key events
// (keeping any handlers set before it, which run first): it paints every visible control in
// creation order, sends mouse input to the topmost control under the pointer (and keeps sending
// it there while a button is held, repeating the press on a Repeated control while the pointer
// stays on it), and sends keys to the focused control.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/TControl.h"
#include "platform/EventLoop.h"
#include "platform/TForm.h"

class TControlHost {
 public:
  // Repeated presses come at the pace of the desktop's default hover time: the first one after
  // the pointer has rested that long on the held control, then again each time it rests as long.
  static constexpr int kRepeatDelayMs = 400;
  static constexpr int kRepeatIntervalMs = 400;

  // Hooks `form`'s events; the form must outlive the host.
  explicit TControlHost(TForm& form);
  // Puts the form's earlier handlers back, so a form that outlives its host calls nothing dead.
  ~TControlHost();
  TControlHost(const TControlHost&) = delete;
  TControlHost& operator=(const TControlHost&) = delete;

  // Takes ownership and returns the control for the caller to set up.
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    auto control = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *control;
    Adopt(std::move(control));
    return ref;
  }
  void Adopt(std::unique_ptr<TControl> control);
  // Moves a control to the bottom of the paint order (drawn first, hit last).
  void SendToBack(TControl& control);

  TForm& Form() const { return form_; }
  void Invalidate() { form_.Invalidate(); }
  TControl* FocusedControl() const { return focused_; }
  void SetFocus(TControl* control);

  // Paints all controls on `canvas` (the form's Canvas in OnPaint).
  void PaintControls(TCanvas& canvas);
  TControl* ControlAt(int x, int y) const;

 private:
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseLeave();
  // Repeating presses while a button is held on a Repeated control.
  void StartRepeat(int delayMs);
  void StopRepeat();
  void RepeatPress();
  bool PointerOnCaptured() const;

  TForm& form_;
  // The form's handlers from before the host hooked in.
  TNotifyEvent formPaint_;
  TMouseEvent formMouseDown_;
  TMouseEvent formMouseUp_;
  TMouseMoveEvent formMouseMove_;
  TNotifyEvent formMouseLeave_;
  TKeyEvent formKeyDown_;
  TKeyPressEvent formKeyPress_;
  std::vector<std::unique_ptr<TControl>> controls_;  // paint order, bottom first
  TControl* focused_ = nullptr;
  TControl* captured_ = nullptr;  // pressed control; keeps the mouse until the release
  TControl* hovered_ = nullptr;
  // The held button and the pointer as last seen (form client pixels) while a press repeats.
  TMouseButton repeatButton_ = mbLeft;
  TShiftState repeatShift_;
  TPoint pointer_;
  bool repeatDue_ = false;  // a button is held on a Repeated control
  platform::EventLoop::TimerId repeatTimer_ = 0;
};
