// The fan rename dialog: a borderless form drawn from its skin pictures with one text field and
// Cancel and Save. Set FanName, call ShowModal; mrOk means Save was pressed and FanName holds the
// field's text, mrCancel leaves FanName as it was. The form is built once and reused; every show
// centres it on the main form and starts the field from FanName.
#pragma once

#include <memory>

#include "platform/TControlHost.h"
#include "platform/TBitmap.h"
#include "platform/TForm.h"

class TEdit;
class TImage;
class TLabel;
namespace gs {
class GsButton;
class GsImage;
}  // namespace gs

class TRenameForm : public TForm {
 public:
  explicit TRenameForm(TForm& window);
  ~TRenameForm() override;

  UnicodeString FanName;

  // The controls, for the fan position dialog and tests.
  TEdit& NameEdit() { return *nameEdit_; }
  gs::GsButton& SaveButton() { return *saveButton_; }
  gs::GsButton& CancelButton() { return *cancelButton_; }

 protected:
  // Where the shared controls sit; the position dialog has a wider picture.
  struct Layout {
    const char16_t* background;
    TPoint textBox;
    TPoint caption;
    TRect edit;
    TPoint cancel;
    TPoint save;
  };
  TRenameForm(TForm& window, const Layout& layout);

  TControlHost& Controls() { return controls_; }
  TBitmap& Background() { return background_; }

 private:
  void CreateControls(const Layout& layout);
  void CentreOnWindow();

  TForm& window_;
  TControlHost controls_{*this};
  TBitmap background_;  // also the buttons' input background
  TImage* backImage_ = nullptr;
  gs::GsImage* textBox_ = nullptr;
  TLabel* captionLabel_ = nullptr;
  TEdit* nameEdit_ = nullptr;
  gs::GsButton* saveButton_ = nullptr;
  gs::GsButton* cancelButton_ = nullptr;
};
