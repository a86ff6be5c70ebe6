/*
 * Lets a form host owned controls by wrapping the form's paint, mouse and key handlers in lambdas
 * that call the saved handlers first and then the host's own dispatch. Painting walks controls_
 * bottom to top, and hit tests walk it top to bottom. A press captures its control in captured_
 * until the release. For a Repeated control, an event-loop timer resends the press while the
 * pointer stays on it.
 */
#include "platform/TControlHost.h"

#include <algorithm>
#include <cassert>

#include "platform/TCanvas.h"

// The initializer list copies each existing form handler before the body overwrites it.
TControlHost::TControlHost(TForm& form)
    : form_(form),
      formPaint_(form.OnPaint),
      formMouseDown_(form.OnMouseDown),
      formMouseUp_(form.OnMouseUp),
      formMouseMove_(form.OnMouseMove),
      formMouseLeave_(form.OnMouseLeave),
      formKeyDown_(form.OnKeyDown),
      formKeyPress_(form.OnKeyPress) {
  // Handlers already on the form run first so the form's own behaviour stays as it was.
  form_.OnPaint = [this](TObject* sender) {
    if (formPaint_) formPaint_(sender);
    PaintControls(form_.Canvas());
  };
  form_.OnMouseDown = [this](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
    if (formMouseDown_) formMouseDown_(sender, b, s, x, y);
    MouseDown(b, s, x, y);
  };
  form_.OnMouseUp = [this](TObject* sender, TMouseButton b, TShiftState s, int x, int y) {
    if (formMouseUp_) formMouseUp_(sender, b, s, x, y);
    MouseUp(b, s, x, y);
  };
  form_.OnMouseMove = [this](TObject* sender, TShiftState s, int x, int y) {
    if (formMouseMove_) formMouseMove_(sender, s, x, y);
    MouseMove(s, x, y);
  };
  form_.OnMouseLeave = [this](TObject* sender) {
    if (formMouseLeave_) formMouseLeave_(sender);
    MouseLeave();
  };
  form_.OnKeyDown = [this](TObject* sender, unsigned short& key, TShiftState shift) {
    if (formKeyDown_) formKeyDown_(sender, key, shift);
    // A form handler that sets key to 0 has consumed it, and then the focused control never sees
    // it.
    if (key != 0 && focused_ != nullptr) focused_->KeyDown(key, shift);
  };
  form_.OnKeyPress = [this](TObject* sender, char16_t& key) {
    if (formKeyPress_) formKeyPress_(sender, key);
    if (key != 0 && focused_ != nullptr) focused_->KeyPress(key);
  };
}

TControlHost::~TControlHost() {
  // The timer callback captures this, so the timer is removed before the host goes away.
  StopRepeat();
  form_.OnPaint = formPaint_;
  form_.OnMouseDown = formMouseDown_;
  form_.OnMouseUp = formMouseUp_;
  form_.OnMouseMove = formMouseMove_;
  form_.OnMouseLeave = formMouseLeave_;
  form_.OnKeyDown = formKeyDown_;
  form_.OnKeyPress = formKeyPress_;
}

void TControlHost::Adopt(std::unique_ptr<TControl> control) {
  assert(control != nullptr && control->host_ == nullptr);
  control->host_ = this;
  controls_.push_back(std::move(control));
  // The first focusable control adopted gets the focus; later ones leave it where it is.
  if (focused_ == nullptr && controls_.back()->CanFocus()) focused_ = controls_.back().get();
  Invalidate();
}

void TControlHost::SendToBack(TControl& control) {
  auto it = std::find_if(controls_.begin(), controls_.end(),
                         [&](const auto& c) { return c.get() == &control; });
  assert(it != controls_.end());
  // Rotating the range up to and including the control moves it to the front and shifts the
  // earlier ones up by one: A, B, C with C sent back becomes C, A, B.
  std::rotate(controls_.begin(), it, it + 1);
  Invalidate();
}

void TControlHost::SetFocus(TControl* control) {
  if (control == focused_) return;
  TControl* previous = focused_;
  // focused_ changes before either control is notified, so both FocusChanged calls already see the
  // new focus; the old control hears first.
  focused_ = control;
  if (previous != nullptr) previous->FocusChanged();
  if (focused_ != nullptr) focused_->FocusChanged();
}

void TControlHost::PaintControls(TCanvas& canvas) {
  const TPoint origin = canvas.ViewportOrigin();
  const auto clip = canvas.ClipRect();
  for (const auto& control : controls_) {
    if (!control->Visible() || control->BoundsRect().IsEmpty()) continue;
    const TRect bounds = control->BoundsRect();
    // Each control paints in its own coordinates: its top-left becomes the canvas origin, and the
    // clip is its bounds offset by the saved origin.
    canvas.SetViewportOrigin({origin.X + bounds.Left, origin.Y + bounds.Top});
    canvas.SetClipRect(
        Bounds(origin.X + bounds.Left, origin.Y + bounds.Top, bounds.Width(), bounds.Height()));
    control->Paint(canvas);
  }
  // The saved origin and clip are put back so whatever paints after the host is unaffected.
  canvas.SetViewportOrigin(origin);
  canvas.SetClipRect(clip);
}

TControl* TControlHost::ControlAt(int x, int y) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    TControl* c = it->get();
    if (c->Visible() && c->BoundsRect().Contains({x, y})) return c;
  }
  return nullptr;
}

void TControlHost::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // While a button is held, further presses go to the captured control wherever the pointer is.
  // Coordinates are passed on as local ones: a press at x 25 on a control with Left 10 arrives as
  // 15.
  TControl* target = captured_ != nullptr ? captured_ : ControlAt(x, y);
  if (target == nullptr || !target->Enabled()) return;
  // Only the press that starts a capture can start repeating; a second button pressed meanwhile
  // does not restart the timer.
  const bool firstPress = captured_ == nullptr;
  captured_ = target;
  pointer_ = {x, y};
  if (target->CanFocus()) SetFocus(target);
  target->MouseDown(button, shift, x - target->Left(), y - target->Top());
  // The handler may have hidden or disabled the control; then nothing repeats.
  if (firstPress && captured_ == target && target->Repeated && target->Visible() &&
      target->Enabled()) {
    repeatButton_ = button;
    repeatShift_ = shift;
    repeatDue_ = true;
    StartRepeat(kRepeatDelayMs);
  }
}

void TControlHost::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TControl* target = captured_;
  captured_ = nullptr;
  repeatDue_ = false;
  StopRepeat();
  if (target == nullptr) return;
  target->MouseUp(button, shift, x - target->Left(), y - target->Top());
  // A click is a press and a release on the same control.
  if (button == mbLeft && target->Enabled() && target->BoundsRect().Contains({x, y})) {
    target->Click();
  }
  // Replaying the move once capture is gone lets hover pass to whatever control is now under the
  // pointer.
  MouseMove(shift, x, y);
}

void TControlHost::MouseMove(TShiftState shift, int x, int y) {
  // This is read before pointer_ takes the new position, so a crossing of the control's edge is
  // seen in either direction.
  const bool wasOnCaptured = PointerOnCaptured();
  pointer_ = {x, y};
  if (repeatDue_) {
    repeatShift_ = shift;
    // Off the control the presses pause; back on it they start over with the first delay.
    const bool onCaptured = PointerOnCaptured();
    if (wasOnCaptured && !onCaptured) StopRepeat();
    if (!wasOnCaptured && onCaptured) StartRepeat(kRepeatDelayMs);
  }
  TControl* under = captured_ != nullptr ? captured_ : ControlAt(x, y);
  if (hovered_ != nullptr && hovered_ != under) hovered_->MouseLeave();
  hovered_ = under;
  if (under != nullptr) under->MouseMove(shift, x - under->Left(), y - under->Top());
}

void TControlHost::MouseLeave() {
  // A held button keeps the pointer, unless the form itself went away under it.
  if (captured_ != nullptr && form_.Visible()) return;
  captured_ = nullptr;
  repeatDue_ = false;
  StopRepeat();
  if (hovered_ != nullptr) hovered_->MouseLeave();
  hovered_ = nullptr;
}

bool TControlHost::PointerOnCaptured() const {
  return captured_ != nullptr && captured_->BoundsRect().Contains(pointer_);
}

void TControlHost::StartRepeat(int delayMs) {
  StopRepeat();
  repeatTimer_ = platform::EventLoop::Main().AddTimer(delayMs, [this, delayMs] {
    // The loop's timers repeat at one interval; after the first delay the pace changes.
    if (delayMs != kRepeatIntervalMs) StartRepeat(kRepeatIntervalMs);
    RepeatPress();
  });
}

void TControlHost::StopRepeat() {
  if (repeatTimer_ == 0) return;
  platform::EventLoop::Main().RemoveTimer(repeatTimer_);
  repeatTimer_ = 0;
}

void TControlHost::RepeatPress() {
  TControl* target = captured_;
  // When the press can no longer repeat, the timer stops for good. When the pointer is merely off
  // the control, the tick is skipped instead.
  if (!repeatDue_ || target == nullptr || !target->Visible() || !target->Enabled() ||
      !form_.Visible()) {
    repeatDue_ = false;
    StopRepeat();
    return;
  }
  if (!PointerOnCaptured()) return;
  // The repeated press uses the last button, shift state and pointer seen, converted to the
  // control's coordinates.
  target->MouseDown(repeatButton_, repeatShift_, pointer_.X - target->Left(),
                    pointer_.Y - target->Top());
}
