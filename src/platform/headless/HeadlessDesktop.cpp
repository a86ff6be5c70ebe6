#include "platform/headless/HeadlessDesktop.h"

#include <algorithm>
#include <cassert>

#include "platform/TForm.h"
#include "platform/WindowBackend.h"
#include "platform/headless/HeadlessWindow.h"

namespace platform {

namespace {

TShiftStateElement ButtonElement(TMouseButton button) {
  switch (button) {
    case mbLeft:
      return ssLeft;
    case mbRight:
      return ssRight;
    case mbMiddle:
      return ssMiddle;
  }
  return ssLeft;
}

// Keyboard modifiers from the caller plus the buttons held now, as the form events carry them.
TShiftState Combined(TShiftState keys, TShiftState buttons) {
  for (auto e : {ssLeft, ssRight, ssMiddle}) keys >> e;
  for (auto e : {ssLeft, ssRight, ssMiddle})
    if (buttons.Contains(e)) keys << e;
  return keys;
}

}  // namespace

HeadlessDesktop& HeadlessDesktop::Instance() {
  assert(WindowBackend::IsHeadless());
  // Never destroyed: windows of forms that outlive main() still unregister from it.
  static HeadlessDesktop* const desktop = new HeadlessDesktop;
  return *desktop;
}

// --- windows

void HeadlessDesktop::Register(HeadlessWindow* window) { stack_.push_back(window); }

void HeadlessDesktop::Unregister(HeadlessWindow* window) {
  std::erase(stack_, window);
  // A destroyed window must not stay named by any input state.
  for (auto** slot : {&captured_, &hovered_, &active_, &dragged_})
    if (*slot == window) *slot = nullptr;
}

void HeadlessDesktop::Raise(HeadlessWindow* window) {
  std::erase(stack_, window);
  stack_.push_back(window);
  active_ = window;
}

HeadlessWindow* HeadlessDesktop::WindowAt(TPoint screenPoint) const {
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if ((*it)->TakesInputAt(screenPoint)) return *it;
  return nullptr;
}

HeadlessWindow* HeadlessDesktop::WindowOf(const TForm& form) const {
  for (auto* window : stack_)
    if (&window->Form() == &form) return window;
  return nullptr;
}

TPoint HeadlessDesktop::ToScreen(const TForm& form, int x, int y) const {
  return {form.Left() + x, form.Top() + y};
}

const TBitmap* HeadlessDesktop::LastFrame(const TForm& form) const {
  const HeadlessWindow* window = WindowOf(form);
  return window ? window->Frame() : nullptr;
}

std::vector<TForm*> HeadlessDesktop::VisibleForms() const {
  std::vector<TForm*> forms;
  for (auto* window : stack_)
    if (window->Viewable()) forms.push_back(&window->Form());
  return forms;
}

TForm* HeadlessDesktop::ActiveForm() const {
  if (active_ && active_->Viewable()) return &active_->Form();
  for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
    if ((*it)->Viewable()) return &(*it)->Form();
  return nullptr;
}

// --- mouse

void HeadlessDesktop::MouseMove(int x, int y, TShiftState shift) {
  pointer_ = {x, y};
  if (dragged_) {
    dragged_->MoveTo(x - dragAnchor_.X, y - dragAnchor_.Y);
    return;
  }
  HeadlessWindow* under = WindowAt(pointer_);
  if (!captured_ && hovered_ && hovered_ != under) hovered_->Events().MouseLeave();
  if (!captured_) hovered_ = under;
  HeadlessWindow* target = captured_ ? captured_ : under;
  if (!target) return;
  const TRect bounds = target->Bounds();
  target->Events().MouseMove(Combined(shift, buttons_), x - bounds.Left, y - bounds.Top);
}

void HeadlessDesktop::MouseDown(int x, int y, TMouseButton button, TShiftState shift) {
  // A real pointer reaches the point before it presses there.
  if (pointer_ != TPoint{x, y}) MouseMove(x, y, shift);
  HeadlessWindow* target = captured_ ? captured_ : WindowAt(pointer_);
  if (!target) return;  // on the desktop or through a transparent pixel
  buttons_ << ButtonElement(button);
  // Activation comes from Show and BringToFront only: a press on a window that a modal dialog
  // blocks must not pull the keyboard away from the dialog.
  captured_ = target;
  const TRect bounds = target->Bounds();
  target->Events().MouseDown(button, Combined(shift, buttons_), x - bounds.Left, y - bounds.Top);
}

void HeadlessDesktop::MouseUp(int x, int y, TMouseButton button, TShiftState shift) {
  if (pointer_ != TPoint{x, y}) MouseMove(x, y, shift);
  const bool held = buttons_.Contains(ButtonElement(button));
  buttons_ >> ButtonElement(button);
  if (dragged_) {
    // The move loop takes the release, as the window manager does; the form never sees it.
    dragged_ = nullptr;
    if (buttons_.Empty()) captured_ = nullptr;
    return;
  }
  HeadlessWindow* target = captured_ ? captured_ : WindowAt(pointer_);
  if (buttons_.Empty()) captured_ = nullptr;
  if (!target || !held) return;
  const TRect bounds = target->Bounds();
  target->Events().MouseUp(button, Combined(shift, buttons_), x - bounds.Left, y - bounds.Top);
  // Released outside the window that held the pointer: it learns that the pointer has left.
  if (!captured_ && hovered_ != WindowAt(pointer_)) {
    if (hovered_) hovered_->Events().MouseLeave();
    hovered_ = WindowAt(pointer_);
  }
}

void HeadlessDesktop::MouseWheel(int x, int y, int notches, TShiftState shift) {
  if (pointer_ != TPoint{x, y}) MouseMove(x, y, shift);
  // The wheel goes to the window under the pointer, even while another holds the buttons.
  HeadlessWindow* target = WindowAt(pointer_);
  if (!target) return;
  const TRect bounds = target->Bounds();
  target->Events().MouseWheel(Combined(shift, buttons_), notches, x - bounds.Left, y - bounds.Top);
}

void HeadlessDesktop::MouseWheel(const TForm& form, int x, int y, int notches, TShiftState shift) {
  const TPoint p = ToScreen(form, x, y);
  MouseWheel(p.X, p.Y, notches, shift);
}

void HeadlessDesktop::MouseMove(const TForm& form, int x, int y, TShiftState shift) {
  const TPoint p = ToScreen(form, x, y);
  MouseMove(p.X, p.Y, shift);
}

void HeadlessDesktop::MouseDown(const TForm& form, int x, int y, TMouseButton button,
                                TShiftState shift) {
  const TPoint p = ToScreen(form, x, y);
  MouseDown(p.X, p.Y, button, shift);
}

void HeadlessDesktop::MouseUp(const TForm& form, int x, int y, TMouseButton button,
                              TShiftState shift) {
  const TPoint p = ToScreen(form, x, y);
  MouseUp(p.X, p.Y, button, shift);
}

void HeadlessDesktop::BeginDrag(HeadlessWindow* window) {
  // Only a held button can drag, as with a window manager's move.
  if (buttons_.Empty()) return;
  dragged_ = window;
  const TRect bounds = window->Bounds();
  dragAnchor_ = {pointer_.X - bounds.Left, pointer_.Y - bounds.Top};
}

// --- keyboard

void HeadlessDesktop::KeyDown(unsigned short key, TShiftState shift) {
  if (TForm* form = ActiveForm()) WindowOf(*form)->Events().KeyDown(key, shift);
}

void HeadlessDesktop::KeyPress(char16_t character) {
  if (TForm* form = ActiveForm()) WindowOf(*form)->Events().CharacterTyped(character);
}

}  // namespace platform
