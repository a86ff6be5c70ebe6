/*
 * Builds the parts every settings level shares: a tab holding the level picture and title, plus
 * the Apply and Undo buttons. BuildTab must run before BuildTitle, because the title becomes a
 * child of the level picture (this is asserted). ShowCommonParts needs all five widgets built,
 * since it dereferences each one. Captions come from the NorMultiLang translator.
 */
#include "scenes/sensor/SettingsLevel.h"

#include <cassert>

#include "gui/graphics/Image.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgTab.h"
#include "system/NorMultiLang.h"

namespace {

constexpr TColor kTitleColour = 0xD99832;

// Each click runs `action`, which is moved into the handler, and ignores the sender. Both buttons
// share one picture set and sit at y 426.
gs::WdgButton* AddActionButton(gs::GsWidget& parent, const char* key, int left,
                               std::function<void()> action) {
  gs::WdgButton* button = gs::CreateButton({u"button\\button01_n.png", u"button\\button01_d.png",
                                            u"button\\button01_o.png", u"button\\button01_un.png"});
  button->SetParent(&parent);
  button->SetLeft(left);
  button->SetTop(426);
  button->SetCaption(gs::ToWide(gs::NorMultiLang::Instance().Translate(key, false)));
  button->TextEffect().Raised().Font().SetName("Verdana");
  button->OnClick = [action = std::move(action)](gs::GsWidget*) { action(); };
  return button;
}

}  // namespace

// The level is a Scene on the sensor scene's host and keeps the scene pointer so it can reach the
// background.
SettingsLevel::SettingsLevel(SensorScene* scene) : Scene(scene->Host()), scene(scene) {}

UnicodeString SettingsLevel::Translated(const char* key, bool convertNewlines) {
  return gs::ToWide(gs::NorMultiLang::Instance().Translate(key, convertNewlines));
}

void SettingsLevel::BuildTab(const UnicodeString& picture) {
  tab = new WdgTab();
  gs::LoadImage(gs::ResourceFolder() + u"level_pic\\tab14_up.png", tab->Picture());
  tab->SetParent(&scene->Background());
  tab->SetLeft(22);
  tab->SetTop(76);

  levelImage = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + picture, levelImage->Picture());
  levelImage->SetParent(tab);
  // The picture starts where the tab ends and goes behind the tab's other children.
  levelImage->SetLeft(tab->Width());
  levelImage->SetTop(13);
  levelImage->SetAutoSize(true);
  levelImage->SendToBack();
}

void SettingsLevel::BuildTitle(const UnicodeString& caption) {
  assert(levelImage != nullptr);
  titleLabel = new gs::WdgLabel();
  titleLabel->SetParent(levelImage);
  TFont& font = titleLabel->TextEffect().Font();
  font.SetColor(kTitleColour);
  font.SetName("Verdana");
  font.SetHeight(-13);
  font.SetStyle(TFontStyles{fsBold});
  titleLabel->SetAutoSize(false);
  // With autosize off, the title keeps this 200 by 20 box whatever the caption's length.
  titleLabel->SetBounds(252, 27, 200, 20);
  titleLabel->SetCaption(caption);
}

void SettingsLevel::BuildButtons(std::function<void()> apply, std::function<void()> undo,
                                 CaptionColours colours) {
  gs::GsWidget& background = scene->Background();
  applyButton = AddActionButton(background, "Apply", 411, std::move(apply));
  undoButton = AddActionButton(background, "Undo", 311, std::move(undo));
  // With Default colours the buttons keep the factory's caption colours; only the font name has
  // been set.
  if (colours != CaptionColours::Level) return;
  for (gs::WdgButton* button : {applyButton, undoButton}) {
    auto& effects = button->TextEffect();
    effects.Raised().Font().SetColor(0xCCCCCC);
    effects.Hovered().Font().SetColor(0xFECB4B);
    effects.Disabled().Font().SetColor(0x484848);
    effects.Sunken().Font().SetColor(0xD99832);
    // The pressed look moves its caption one pixel right and one pixel down.
    effects.Sunken().SetOffsetX(1);
    effects.Sunken().SetOffsetY(1);
  }
}

void SettingsLevel::ShowCommonParts(bool visible) {
  levelImage->SetVisible(visible);
  titleLabel->SetVisible(visible);
  applyButton->SetVisible(visible);
  undoButton->SetVisible(visible);
  tab->SetVisible(visible);
  // Sending the tab to the back again on each show keeps it behind widgets created after it.
  if (visible) tab->SendToBack();
}
