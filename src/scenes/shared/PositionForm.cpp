/*
 * Builds the position dialog on the rename dialog's layout and adds one picture button and one
 * caption per position tag from a fixed table. Each button writes its translated position name
 * into the name field. PositionName is the single mapping from tag to language key, and it
 * supplies the button and label texts as well as the click text.
 */
#include "scenes/shared/PositionForm.h"

#include "gui/graphics/Image.h"
#include "gui/vcl/VclFactories.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "scenes/shared/SceneTexts.h"

namespace {

// One row per position, giving its two picture files and the x positions of its button and its
// label.
struct PositionLook {
  const char16_t* normal;
  const char16_t* hovered;
  int buttonLeft;
  int labelLeft;
};

// Tags 1 to 5 in order. The pressed look repeats the normal picture, the disabled one the hovered.
constexpr PositionLook kPositions[] = {
    {u"rename\\front_n.png", u"rename\\front_o.png", 30, 55},
    {u"rename\\back_n.png", u"rename\\back_o.png", 146, 171},
    {u"rename\\side_n.png", u"rename\\side_o.png", 263, 288},
    {u"rename\\top_n.png", u"rename\\top_o.png", 379, 404},
    {u"rename\\down_n.png", u"rename\\down_o.png", 495, 520},
};
constexpr int kButtonTop = 95;
constexpr int kLabelTop = 215;
constexpr int kLabelFontHeight = 13;

}  // namespace

UnicodeString TPositionForm::PositionName(int tag) {
  const char* key = "Unknown";
  // Tags 0 and -2 have keys but no button. Any tag without a case, for example 7, translates
  // "Unknown".
  switch (tag) {
    case 0:
      key = "CPU Fan";
      break;
    case 1:
      key = "Front Fan";
      break;
    case 2:
      key = "Back Fan";
      break;
    case 3:
      key = "Side Fan";
      break;
    case 4:
      key = "Top Fan";
      break;
    case 5:
      key = "Bottom Fan";
      break;
    case -2:
      key = "N/A";
      break;
    default:
      break;
  }
  return TranslatedText(key);
}

TPositionForm::TPositionForm(TForm& window)
    : TRenameForm(window, Layout{u"rename\\rename_bg04.png",
                                 {22, 59},
                                 {21, 39},
                                 Bounds(25, 62, 135, 17),
                                 {415, 258},
                                 {517, 258}}) {
  const UnicodeString resources = gs::ResourceFolder();
  // Tags start at 1, so index tag - 1 lines up kPositions with both arrays; tag 1 uses row 0.
  for (int tag = 1; tag <= 5; ++tag) {
    const PositionLook& look = kPositions[tag - 1];
    const UnicodeString name = PositionName(tag);
    const UnicodeString normal = resources + look.normal;
    const UnicodeString hovered = resources + look.hovered;
    gs::GsButton& button =
        gs::CreateGsButton(Controls(), &Background(), look.buttonLeft, kButtonTop,
                           {normal, normal, hovered, hovered}, u"", name);
    // `tag` is captured by value, so each button keeps its own tag. A click replaces whatever text
    // the field holds.
    button.OnClick = [this, tag](TObject*) { NameEdit().SetText(PositionName(tag)); };
    positionButtons_[static_cast<std::size_t>(tag - 1)] = &button;

    TLabel& label = gs::CreateLabel(Controls(), look.labelLeft, kLabelTop, name);
    // The labels keep their automatic size, so a width set here would be re-measured away: a
    // translated name longer than the picture above it is shown whole.
    label.Font().SetHeight(kLabelFontHeight);
    label.SetVisible(true);
    positionLabels_[static_cast<std::size_t>(tag - 1)] = &label;
  }
}
