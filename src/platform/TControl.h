// A control drawn on its form's canvas: bounds in the form's client pixels, visibility,
// enabled state and the input handlers a TControlHost routes to it. Windowless controls
// (labels, pictures, text fields) all derive from it; none owns a native window.
#pragma once

#include "platform/TFont.h"
#include "platform/Types.h"

class TCanvas;
class TControlHost;

class TControl : public TObject {
 public:
  TControl() = default;
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  int Left() const { return bounds_.Left; }
  int Top() const { return bounds_.Top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  virtual void SetEnabled(bool enabled);

  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }

  // Asks the hosting form for a repaint (nothing before the control is hosted).
  void Invalidate();
  TControlHost* Host() const { return host_; }

  // Draws the control; the canvas's viewport origin is already at the control's top left and the
  // clip rectangle is its bounds.
  virtual void Paint(TCanvas& canvas) = 0;

  // While a mouse button is held on the control and the pointer stays on it, the host presses
  // it again (MouseDown with the same button): first after TControlHost::kRepeatDelayMs, then
  // every kRepeatIntervalMs.
  bool Repeated = false;

  // Whether the control takes keyboard focus when clicked.
  virtual bool CanFocus() const { return false; }
  bool Focused() const;

  // Input in control-client coordinates (the host converts).
  virtual void MouseDown(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseUp(TMouseButton /*button*/, TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseMove(TShiftState /*shift*/, int /*x*/, int /*y*/) {}
  virtual void MouseLeave() {}
  virtual void KeyDown(unsigned short& /*key*/, TShiftState /*shift*/) {}
  virtual void KeyPress(char16_t& /*key*/) {}
  virtual void FocusChanged() { Invalidate(); }

  // A press and release of the left button on the control; fires OnClick.
  virtual void Click() {
    if (OnClick) OnClick(this);
  }
  TNotifyEvent OnClick;

 protected:
  virtual void BoundsChanged() {}

 private:
  friend class TControlHost;
  TControlHost* host_ = nullptr;
  TRect bounds_;
  TFont font_;
  bool visible_ = true;
  bool enabled_ = true;
};
