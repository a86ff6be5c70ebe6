/*
 * Wraps an owned WdgButton in a form control: the control takes the widget's size whenever the
 * widget resizes, and widget invalidations repaint the control. Pointer events go on to the widget
 * while the control tracks hover and left-button state for its own enter and leave events.
 * Painting composes the background slice and the widget tree into a 32-bit bitmap that is then
 * drawn onto the canvas.
 */
#include "gui/vcl/GsButton.h"

#include "platform/TControlHost.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TForm.h"

namespace gs {

GsButton::GsButton() : widget_(std::make_unique<WdgButton>()) {
  widget_->OnResize = [this](GsWidget* widget) {
    SetBounds(Left(), Top(), widget->Width(), widget->Height());
  };
  widget_->SetHostInvalidate([this] { Invalidate(); });
  // The caption's normal look follows the control's font.
  Font().OnChange = [this](TObject*) { TextEffect().Raised().SetFont(Font()); };
}

GsButton::~GsButton() = default;

void GsButton::SetCaption(const UnicodeString& caption) {
  // Only stored here; the widget receives the caption in PaintTo, just before each paint.
  if (caption == caption_) return;
  caption_ = caption;
  Invalidate();
}

void GsButton::SetEnabled(bool enabled) {
  TControl::SetEnabled(enabled);
  widget_->SetEnabled(enabled);
  Invalidate();
}

void GsButton::Click() {
  if (ModalResult != mrNone && Host() != nullptr) Host()->Form().SetModalResult(ModalResult);
  TControl::Click();
}

void GsButton::PaintTo(TBitmap& into) {
  if (InputBkgnd != nullptr && !InputBkgnd->Empty()) {
    // Copies the part of the background under the control, taken at its Left/Top in form
    // coordinates, to 0,0 of the frame.
    into.Canvas().CopyRect(Bounds(0, 0, Width(), Height()), InputBkgnd->Canvas(),
                           Bounds(Left(), Top(), Width(), Height()));
  }
  widget_->SetCaption(caption_);
  widget_->PaintTree(into);
}

void GsButton::Paint(TCanvas& canvas) {
  TBitmap frame(Width(), Height(), pf32bit);
  PaintTo(frame);
  canvas.Draw(0, 0, frame);
  if (OnAfterPaint) OnAfterPaint(this);
}

void GsButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) leftDown_ = true;
  widget_->MouseDown(button, shift, x, y);
}

void GsButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == mbLeft) leftDown_ = false;
  widget_->MouseUp(button, shift, x, y);
}

void GsButton::MouseMove(TShiftState shift, int x, int y) {
  const bool inside = x >= 0 && x < Width() && y >= 0 && y < Height();
  // OnMouseEnter fires once per entry; moving outside only clears the flag, and OnMouseLeave comes
  // from MouseLeave.
  if (inside && !mouseInside_) {
    mouseInside_ = true;
    if (OnMouseEnter) OnMouseEnter(this);
  } else if (!inside) {
    mouseInside_ = false;
  }
  widget_->MouseMove(shift, x, y);
}

void GsButton::MouseLeave() {
  const bool wasInside = mouseInside_;
  mouseInside_ = false;
  widget_->LeaveTree();
  if (wasInside && OnMouseLeave) OnMouseLeave(this);
}

}  // namespace gs
