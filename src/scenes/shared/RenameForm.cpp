/*
 * Builds the rename dialog from a Layout: a form sized to its background picture, a text-box
 * picture, Cancel and Save buttons that close the modal loop with mrCancel and mrOk, a caption and
 * the name field. Save copies the field into FanName before the dialog closes, and Save is
 * disabled while the field is empty. Each show centres the form on window_ and refills the field
 * from FanName, so text typed before a Cancel does not carry into the next show.
 */
#include "scenes/shared/RenameForm.h"

#include "gui/graphics/Image.h"
#include "gui/vcl/VclFactories.h"
#include "platform/TEdit.h"
#include "platform/TImage.h"
#include "platform/TLabel.h"
#include "scenes/shared/SceneTexts.h"

namespace {

constexpr TColor kFieldTextColor = 13816530;
constexpr int kFieldFontHeight = 16;
// The field refuses typing beyond 15 characters, so FanName set through Save never exceeds that
// length.
constexpr int kMaxNameLength = 15;

}  // namespace

// The standard skin: the field sits at 37,70 and is 120 by 18 pixels, Cancel is at 77,124 and Save
// at 179,124.
TRenameForm::TRenameForm(TForm& window)
    : TRenameForm(window, Layout{u"rename\\rename_bg03.png",
                                 {34, 67},
                                 {33, 47},
                                 Bounds(37, 70, 120, 18),
                                 {77, 124},
                                 {179, 124}}) {}

TRenameForm::TRenameForm(TForm& window, const Layout& layout) : window_(window) {
  Color = clBlack;
  CreateControls(layout);
  // Runs on every show, after the controls exist, so nameEdit_ is always set here.
  OnShow = [this](TObject*) {
    CentreOnWindow();
    nameEdit_->SetText(FanName);
  };
}

TRenameForm::~TRenameForm() = default;

void TRenameForm::CreateControls(const Layout& layout) {
  const UnicodeString resources = gs::ResourceFolder();

  gs::LoadImage(resources + layout.background, background_);
  backImage_ = &controls_.Add<TImage>();
  backImage_->AutoSize = true;
  backImage_->Transparent = true;
  backImage_->SetBounds(0, 0, backImage_->Width(), backImage_->Height());
  backImage_->SetPicture(background_);
  // Sent to the back so the text box, buttons, caption and field added after it draw above the
  // picture.
  controls_.SendToBack(*backImage_);
  // Only the size changes; the position is set on show by CentreOnWindow.
  SetBounds(Left(), Top(), background_.Width(), background_.Height());

  textBox_ = &gs::CreateGsImage(controls_, resources + u"rename\\text_box03.png", layout.textBox.X,
                                layout.textBox.Y);
  textBox_->SetAlphaBlend(true);
  // 255 is fully opaque.
  textBox_->SetAlphaValue(255);

  const gs::GsButtonPaths paths = {
      resources + u"button\\button01_n.png", resources + u"button\\button01_d.png",
      resources + u"button\\button01_o.png", resources + u"button\\button01_un.png"};
  const UnicodeString cancel = TranslatedText("Cancel");
  const UnicodeString save = TranslatedText("Save");
  cancelButton_ = &gs::CreateGsButton(controls_, &background_, layout.cancel.X, layout.cancel.Y,
                                      paths, cancel, cancel);
  cancelButton_->ModalResult = mrCancel;
  saveButton_ =
      &gs::CreateGsButton(controls_, &background_, layout.save.X, layout.save.Y, paths, save, save);
  saveButton_->ModalResult = mrOk;
  // Only Save writes FanName; Cancel leaves it untouched.
  saveButton_->OnClick = [this](TObject*) { FanName = nameEdit_->Text(); };

  captionLabel_ =
      &gs::CreateLabel(controls_, layout.caption.X, layout.caption.Y, TranslatedText("Fan Name:"));
  captionLabel_->SetAutoSize(false);
  captionLabel_->SetWordWrap(true);
  // Fixed at 240 by 64 with word wrap, so a long translation wraps onto further lines instead of
  // widening the label.
  captionLabel_->SetBounds(layout.caption.X, layout.caption.Y, 240, 64);

  nameEdit_ = &controls_.Add<TEdit>();
  nameEdit_->Color = clBlack;
  nameEdit_->Font().SetColor(kFieldTextColor);
  nameEdit_->Font().SetHeight(kFieldFontHeight);
  nameEdit_->BorderStyle = ebsNone;
  nameEdit_->SetMaxLength(kMaxNameLength);
  nameEdit_->SetBounds(layout.edit.Left, layout.edit.Top, layout.edit.Width(),
                       layout.edit.Height());
  // Keeps Save unusable while the field is empty.
  nameEdit_->OnChange = [this](TObject*) { saveButton_->SetEnabled(!nameEdit_->Text().empty()); };
  // Replaced by FanName on every show.
  nameEdit_->SetText(u"Norvik MBSW");
  controls_.SetFocus(nameEdit_);
}

// Example: window at Left 100 with client width 800 and a dialog 300 wide gives 100 + (800 - 300)
// / 2 = 350.
void TRenameForm::CentreOnWindow() {
  // Integer division truncates toward zero, also when the dialog is the larger one.
  SetBounds(window_.Left() + (window_.ClientWidth() - ClientWidth()) / 2,
            window_.Top() + (window_.ClientHeight() - ClientHeight()) / 2, Width(), Height());
}
