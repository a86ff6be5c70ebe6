#include "platform/TForm.h"

#include "platform/Application.h"
#include "platform/EventLoop.h"
#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/WindowBackend.h"

using platform::EventLoop;
using platform::FormEvents;
using platform::NativeWindow;
using platform::WindowBackend;

namespace {

// While a form runs ShowModal, the other forms get no input (the desktop disables them too).
TForm* modalForm = nullptr;

bool InputBlocked(const TForm& form) { return modalForm != nullptr && modalForm != &form; }

// A press on a form that a modal dialog blocks brings the dialog forward instead, as the
// desktop does, so the user sees what waits for an answer.
bool PressBlocked(const TForm& form) {
  if (!InputBlocked(form)) return false;
  if (modalForm->Visible()) modalForm->BringToFront();
  return true;
}

}  // namespace

TForm::TForm()
    : events_(std::make_unique<FormEvents>(*this)), alive_(std::make_shared<bool>(true)) {}

TForm::~TForm() {
  FireDestroy();
  if (modalForm == this) modalForm = nullptr;
  native_.reset();
}

NativeWindow& TForm::Native() {
  if (!native_) {
    native_ = WindowBackend::Instance().CreateWindow(*this, *events_);
    native_->SetBounds(bounds_);
    native_->SetDecorated(borderStyle_ != bsNone);
    if (!caption_.empty()) native_->SetCaption(caption_);
  }
  return *native_;
}

void TForm::SetBounds(int left, int top, int width, int height) {
  const TRect bounds = Bounds(left, top, width, height);
  if (bounds == bounds_) return;
  const bool resized = bounds.Width() != bounds_.Width() || bounds.Height() != bounds_.Height();
  bounds_ = bounds;
  if (native_) native_->SetBounds(bounds_);
  if (resized && !layered_) Invalidate();
}

void TForm::SetBorderStyle(TFormBorderStyle style) {
  if (style == borderStyle_) return;
  borderStyle_ = style;
  if (native_) native_->SetDecorated(style != bsNone);
}

void TForm::SetCaption(const UnicodeString& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  if (native_) native_->SetCaption(caption_);
}

void TForm::Show() {
  const bool wasVisible = visible_;
  visible_ = true;
  if (!wasVisible) {
    Invalidate();
    // Before the window appears, so a form that places itself in OnShow (a dialog centred on
    // its owner) shows up there and does not jump.
    if (OnShow) OnShow(this);
  }
  Native().Show();
}

void TForm::Hide() {
  if (!visible_) return;
  visible_ = false;
  if (native_) native_->Hide();
  // The pointer is no longer over a window that is gone; what it hovered must not look hovered
  // when the form shows again (a dialog closed by a click on its button).
  events_->MouseLeave();
}

void TForm::Close() {
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  switch (action) {
    case caNone:
      return;
    case caMinimize:
      Minimize();
      return;
    case caHide:
    case caFree:
      break;
  }
  Hide();
  if (inModalLoop_ && modalResult_ == mrNone) modalResult_ = mrCancel;
  if (Application->MainForm() == this) Application->Terminate();
}

int TForm::ShowModal() {
  modalResult_ = mrNone;
  TForm* const outerModal = modalForm;
  TForm* const owner = outerModal ? outerModal : Application->MainForm();
  if (owner && owner != this) Native().SetTransientFor(owner->NativeIfCreated());
  modalForm = this;
  inModalLoop_ = true;
  Show();
  const bool answered =
      EventLoop::Main().RunUntil([this] { return modalResult_ != mrNone || !visible_; });
  inModalLoop_ = false;
  modalForm = outerModal;
  if (!answered || modalResult_ == mrNone) modalResult_ = mrCancel;
  Hide();
  return modalResult_;
}

void TForm::Invalidate() {
  if (repaintQueued_) return;
  repaintQueued_ = true;
  std::weak_ptr<bool> alive = alive_;
  EventLoop::Main().Post([this, alive] {
    if (alive.expired()) return;
    repaintQueued_ = false;
    PaintNow();
  });
}

TCanvas& TForm::Canvas() {
  if (!canvasSurface_)
    canvasSurface_ = std::make_unique<TBitmap>(ClientWidth(), ClientHeight(), pf32bit);
  return canvasSurface_->Canvas();
}

void TForm::PaintNow() {
  if (!visible_) return;
  if (layered_) {
    // A layered form's OnPaint pushes its own frame.
    if (OnPaint) OnPaint(this);
    return;
  }
  TCanvas& canvas = Canvas();
  if (canvasSurface_->Width() != ClientWidth() || canvasSurface_->Height() != ClientHeight())
    canvasSurface_->SetSize(ClientWidth(), ClientHeight());
  canvas.Brush().Color = Color;
  canvas.Brush().Style = bsSolid;
  canvas.SetViewportOrigin({});
  canvas.SetClipRect(std::nullopt);
  canvas.FillRect(Rect(0, 0, ClientWidth(), ClientHeight()));
  if (OnPaint) OnPaint(this);
  // OnPaint may have pushed a layered frame (the first paint of a layered form); that frame is
  // the window's content now, and the canvas, a window-sized bitmap, is let go (Canvas() makes
  // a new one for whoever still asks).
  if (layered_) {
    canvasSurface_.reset();
    return;
  }
  if (!canvasSurface_->Empty()) Native().Present(*canvasSurface_, {}, {});
}

void TForm::UpdateLayeredFrame(const TBitmap& frame, const TLayeredFrameSettings& settings,
                               std::span<const TRect> changed) {
  const bool perPixel = frame.PixelFormat() == pf32bit && settings.PerPixelAlpha;
  if (!settings.UseConstantAlpha && !perPixel) {
    MakeNonLayered();
    return;
  }
  // A window cannot be 0 x 0; an empty frame leaves the last one on screen.
  if (frame.Empty()) return;
  layered_ = true;
  bounds_.Right = bounds_.Left + frame.Width();
  bounds_.Bottom = bounds_.Top + frame.Height();
  platform::FramePresentation how;
  how.PerPixelAlpha = perPixel;
  how.ConstantAlpha = settings.UseConstantAlpha ? settings.ConstantAlpha : 255;
  Native().Present(frame, how, changed);
}

void TForm::MakeNonLayered() {
  if (!layered_) return;
  layered_ = false;
  if (native_) native_->ClearShape();
  Invalidate();
}

void TForm::BeginWindowDrag() { Native().BeginDrag(); }

void TForm::Minimize() { Native().Minimize(); }

void TForm::Restore() { Native().Restore(); }

bool TForm::IsMinimized() const { return native_ && native_->IsMinimized(); }

void TForm::BringToFront() { Native().BringToFront(); }

bool TForm::HandleMessage(unsigned, std::uintptr_t, std::intptr_t) { return false; }

void TForm::FireDestroy() {
  if (destroyFired_) return;
  destroyFired_ = true;
  if (OnDestroy) OnDestroy(this);
}

// --- FormEvents: the one path from a back-end's input to the form's events.

namespace platform {

void FormEvents::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (PressBlocked(form_) || !form_.OnMouseDown) return;
  form_.OnMouseDown(&form_, button, shift, x, y);
}

void FormEvents::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (InputBlocked(form_) || !form_.OnMouseUp) return;
  form_.OnMouseUp(&form_, button, shift, x, y);
}

void FormEvents::MouseMove(TShiftState shift, int x, int y) {
  if (InputBlocked(form_) || !form_.OnMouseMove) return;
  form_.OnMouseMove(&form_, shift, x, y);
}

void FormEvents::MouseWheel(TShiftState shift, int notches, int x, int y) {
  if (InputBlocked(form_) || !form_.OnMouseWheel) return;
  form_.OnMouseWheel(&form_, shift, notches, x, y);
}

void FormEvents::MouseLeave() {
  if (form_.OnMouseLeave) form_.OnMouseLeave(&form_);
}

void FormEvents::KeyDown(unsigned short key, TShiftState shift) {
  if (InputBlocked(form_) || !form_.OnKeyDown) return;
  form_.OnKeyDown(&form_, key, shift);
}

void FormEvents::CharacterTyped(char16_t character) {
  if (InputBlocked(form_) || !form_.OnKeyPress) return;
  form_.OnKeyPress(&form_, character);
}

void FormEvents::Exposed() {
  if (!form_.layered_) form_.Invalidate();
}

void FormEvents::Moved(int left, int top) {
  form_.bounds_ = Bounds(left, top, form_.bounds_.Width(), form_.bounds_.Height());
}

void FormEvents::CloseRequested() {
  if (InputBlocked(form_)) return;
  form_.Close();
}

}  // namespace platform
