// A form control that shows one drawn WdgButton over the slice of the dialog's background
// picture it covers, so the skinned button looks as if it were part of the dialog. A click sets
// the form's modal result to ModalResult (when non-zero) and fires OnClick.
#pragma once

#include <memory>

#include "gui/widgets/WdgButton.h"
#include "platform/TControl.h"
#include "platform/TForm.h"  // modal results

namespace gs {

class GsButton : public TControl {
 public:
  GsButton();
  ~GsButton() override;

  WdgButton& Widget() { return *widget_; }
  GsButtonAppearance& Appearance() { return widget_->Appearance(); }
  GsButtonOuterGlowTextEffect& TextEffect() { return widget_->TextEffect(); }

  const UnicodeString& Caption() const { return caption_; }
  void SetCaption(const UnicodeString& caption);

  // The picture the form draws under the button, in form coordinates; not owned.
  TBitmap* InputBkgnd = nullptr;
  int ModalResult = mrNone;
  UnicodeString Hint;
  bool ShowHint = false;

  bool MouseInside() const { return mouseInside_; }
  bool LeftDown() const { return leftDown_; }

  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnAfterPaint;

  void SetEnabled(bool enabled) override;
  void Click() override;
  void Paint(TCanvas& canvas) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;

 private:
  // Draws the background slice and the widget into `into` (the control's size).
  void PaintTo(TBitmap& into);

  std::unique_ptr<WdgButton> widget_;
  UnicodeString caption_;
  bool mouseInside_ = false;
  bool leftDown_ = false;
};

}  // namespace gs
