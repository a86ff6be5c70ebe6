/*
 * Builds skinned buttons, radio buttons and check boxes by loading named skin pictures into their
 * appearance bitmaps. LoadSkin loads each picture into a temporary and then assigns it once, so
 * the appearance's change hook fires once per picture. The simple check box and the hover button
 * fill the looks they lack by copying loaded ones.
 */
#include "gui/widgets/WidgetFactories.h"

#include "gui/graphics/Image.h"

namespace gs {

namespace {

enum class Premultiplied { AsLoaded, Again };

// Loads a skin picture into `into` through a temporary, so `into` changes (and notifies) once.
void LoadSkin(const UnicodeString& name, TBitmap& into,
              Premultiplied premultiplied = Premultiplied::AsLoaded) {
  // An empty name leaves the bitmap untouched and sends no notification.
  if (name.empty()) return;
  TBitmap picture(0, 0, pf32bit);
  if (premultiplied == Premultiplied::Again)
    LoadImagePremultipliedAgain(ResourceFolder() + name, picture);
  else
    LoadImage(ResourceFolder() + name, picture);
  into.Assign(picture);
}

void LoadButtonLooks(const ButtonPictures& names, GsButtonAppearance& appearance) {
  LoadSkin(names[0], appearance.Raised());
  LoadSkin(names[1], appearance.Sunken());
  LoadSkin(names[2], appearance.Hovered());
  LoadSkin(names[3], appearance.Disabled());
}

}  // namespace

WdgButton* CreateButton(const ButtonPictures& names) {
  auto* button = new WdgButton();
  LoadButtonLooks(names, button->Appearance());
  return button;
}

WdgRadioButton* CreateRadioButton(const std::array<UnicodeString, 4>& names, int group) {
  auto* radio = new WdgRadioButton();
  GsRadioButtonAppearance& appearance = radio->Appearance();
  // Sunken and disabled looks are not loaded for radio buttons.
  LoadSkin(names[0], appearance.Unchecked().Raised());
  LoadSkin(names[1], appearance.Unchecked().Hovered());
  LoadSkin(names[2], appearance.Checked().Raised());
  LoadSkin(names[3], appearance.Checked().Hovered());
  // GroupIndex decides which siblings SetChecked(true) clears.
  radio->GroupIndex = group;
  return radio;
}

WdgCheckBox* CreateCheckBox(const std::array<UnicodeString, 7>& names) {
  auto* box = new WdgCheckBox();
  GsCheckBoxAppearance& appearance = box->Appearance();
  const Premultiplied again = Premultiplied::Again;
  LoadSkin(names[0], appearance.Unchecked().Raised(), again);
  LoadSkin(names[1], appearance.Unchecked().Hovered(), again);
  LoadSkin(names[2], appearance.Unchecked().Sunken(), again);
  LoadSkin(names[3], appearance.Checked().Raised(), again);
  LoadSkin(names[4], appearance.Checked().Hovered(), again);
  LoadSkin(names[5], appearance.Checked().Sunken(), again);
  // Only the unchecked state gets a disabled picture.
  LoadSkin(names[6], appearance.Unchecked().Disabled(), again);
  return box;
}

WdgCheckBox* CreateSimpleCheckBox(const std::array<UnicodeString, 3>& names, int left, int top) {
  auto* box = new WdgCheckBox();
  GsCheckBoxAppearance& appearance = box->Appearance();
  // Loads straight into the appearance bitmaps, without LoadSkin's temporary.
  if (!names[0].empty()) LoadImage(ResourceFolder() + names[0], appearance.Unchecked().Raised());
  if (!names[1].empty()) LoadImage(ResourceFolder() + names[1], appearance.Unchecked().Hovered());
  if (!names[2].empty()) LoadImage(ResourceFolder() + names[2], appearance.Checked().Raised());
  // The grayed look becomes a copy of the unchecked hovered picture as it is now; later changes to
  // that picture are not followed.
  appearance.Gray().Raised().Assign(appearance.Unchecked().Hovered());
  box->AllowGrayed = true;
  box->SetLeft(left);
  box->SetTop(top);
  return box;
}

std::unique_ptr<GsButtonAppearance> CreateButtonAppearance(const ButtonPictures& names) {
  auto appearance = std::make_unique<GsButtonAppearance>();
  LoadButtonLooks(names, *appearance);
  return appearance;
}

WdgButton* CreateHoverButton(const UnicodeString& name, int left, int top) {
  auto* button = new WdgButton();
  GsButtonAppearance& appearance = button->Appearance();
  LoadSkin(name, appearance.Hovered());
  appearance.Disabled().Assign(appearance.Hovered());
  // The raised look is a new bitmap with the hovered picture's size, so the button takes that size
  // while it shows nothing unhovered.
  TBitmap transparent(appearance.Hovered().Width(), appearance.Hovered().Height(), pf32bit);
  appearance.Raised().Assign(transparent);
  button->SetLeft(left);
  button->SetTop(top);
  return button;
}

}  // namespace gs
