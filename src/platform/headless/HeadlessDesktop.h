// The headless back-end's desktop: the windows in stacking order, the pointer and the keyboard.
// Tests and the scenario player inject input here; it reaches the forms through the same
// FormEvents path as X11 input, with the same rules: a press goes to the topmost visible window
// whose frame is not transparent under the pointer, and after a press that window keeps the
// moves and the release (capture) even outside it.
#pragma once

#include <vector>

#include "platform/Types.h"

class TBitmap;
class TForm;

namespace platform {

class HeadlessWindow;

class HeadlessDesktop {
 public:
  // Only valid with the headless back-end (KELVANE_HEADLESS=1).
  static HeadlessDesktop& Instance();

  // Screen coordinates.
  void MouseMove(int x, int y, TShiftState shift = {});
  void MouseDown(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
  void MouseUp(int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
  // Turns the wheel over (x, y) (the pointer moves there first); notches > 0 is up.
  void MouseWheel(int x, int y, int notches, TShiftState shift = {});
  void MouseWheel(const TForm& form, int x, int y, int notches, TShiftState shift = {});
  // Client coordinates of `form` (what the scenario player's commands mean).
  void MouseMove(const TForm& form, int x, int y, TShiftState shift = {});
  void MouseDown(const TForm& form, int x, int y, TMouseButton button = mbLeft,
                 TShiftState shift = {});
  void MouseUp(const TForm& form, int x, int y, TMouseButton button = mbLeft,
               TShiftState shift = {});
  // To the active window (the last shown or raised visible one).
  void KeyDown(unsigned short key, TShiftState shift = {});
  void KeyPress(char16_t character);

  TPoint Pointer() const { return pointer_; }
  TPoint ScreenSize() const { return screen_; }
  void SetScreenSize(int width, int height) { screen_ = {width, height}; }

  // The form's last shown content (its last pushed frame, or its last painted canvas); null
  // before anything was shown.
  const TBitmap* LastFrame(const TForm& form) const;
  // Visible forms, bottom to top.
  std::vector<TForm*> VisibleForms() const;
  // The window that receives keys, or null.
  TForm* ActiveForm() const;

  // For HeadlessWindow.
  void Register(HeadlessWindow* window);
  void Unregister(HeadlessWindow* window);
  void Raise(HeadlessWindow* window);
  void BeginDrag(HeadlessWindow* window);
  HeadlessWindow* Captured() const { return captured_; }

 private:
  HeadlessWindow* WindowAt(TPoint screenPoint) const;
  HeadlessWindow* WindowOf(const TForm& form) const;
  TPoint ToScreen(const TForm& form, int x, int y) const;

  std::vector<HeadlessWindow*> stack_;  // bottom to top; not owned
  HeadlessWindow* captured_ = nullptr;  // gets all mouse input while a button is held
  HeadlessWindow* hovered_ = nullptr;
  HeadlessWindow* active_ = nullptr;
  HeadlessWindow* dragged_ = nullptr;  // follows the pointer until the button is released
  TPoint dragAnchor_;                  // pointer offset inside the dragged window
  TPoint pointer_;
  TPoint screen_{1920, 1080};
  TShiftState buttons_;  // ssLeft / ssRight / ssMiddle held now
};

}  // namespace platform
