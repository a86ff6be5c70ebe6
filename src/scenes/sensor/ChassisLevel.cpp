/*
 * Builds and toggles the chassis level: a tab, three stacked pictures and one fan hot-spot. The
 * constructor builds the widgets, attaches FanLevel's fan panel and hint, then hides it all until
 * Show. The panel title and hint are the same for every board; only the note varies by exact model
 * name.
 */
#include "scenes/sensor/ChassisLevel.h"

#include "scenes/SceneHost.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WidgetFactories.h"
#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgTab.h"
#include "system/NorMultiLang.h"

namespace {

UnicodeString ChassisFanName() {
  return gs::ToWide(gs::NorMultiLang::Instance().Translate("ChassisFanName", false));
}

}  // namespace

ChassisLevel::ChassisLevel(SensorScene* scene, UnicodeString modelName)
    : FanLevel(scene, std::move(modelName)) {
  BuildTab(u"level_pic\\tab03_up.png", u"level_pic\\tab13_up.png");
  // A board may bring its own bottom layer; the fan layers on top are the same for all.
  layers[0] =
      AddTabPicture(u"model\\" + this->modelName + u"\\l003_mb.png", u"level_pic\\l003_a.png");
  layers[1] = AddTabPicture(u"level_pic\\l003_b.png");
  layers[2] = AddTabPicture(u"level_pic\\l003_c.png");
  levelImage = layers[0];

  gs::WdgButton* spot = gs::CreateHoverButton(u"sensor_mouse_over\\l003_d.png", 55, 117);
  // Parented to the top layer so the spot draws above all three pictures.
  spot->SetParent(layers[2]);
  spot->SetVisible(true);
  fanSpots.push_back(spot);
  AttachFanInformation();
  // Keeps the level hidden from construction until Show is called.
  Hide();
}

void ChassisLevel::Show() {
  tab->SetVisible(true);
  tab->SendToBack();
  for (gs::WdgImage* layer : layers) layer->SetVisible(true);
  for (gs::WdgButton* spot : fanSpots) {
    spot->SetVisible(true);
    spot->BringToFront();
    // The single spot is fan 0; the tag and wiring are set again on each Show.
    spot->Tag = 0;
    WireHotSpot(*spot);
  }
  host.SetEnabled(true);
}

void ChassisLevel::Hide() {
  for (gs::WdgImage* layer : layers) layer->SetVisible(false);
  for (gs::WdgButton* spot : fanSpots) spot->SetVisible(false);
  tab->SetVisible(false);
}

void ChassisLevel::FillInformation(int index) {
  FanLevel::FillInformation(index);
  // The base call records the selection first; the note and title then replace the panel's texts.
  information->SetNote(Resolve(ChassisFanNote(modelName)));
  information->SetTitle(ChassisFanName());
}

// There is only one fan, so the index is not used.
UnicodeString ChassisLevel::HintText(int) const { return ChassisFanName(); }
