#include "scenes/sensor/CoverLevel.h"

#include <array>

#include "GenericBoardSpots.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/ProgramFolder.h"
#include "scenes/SceneHost.h"
#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/HotSpotPositions.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgTab.h"

namespace {

// There are pictures for three fans; further positions in the store have nothing to show.
constexpr std::size_t kPictures = 3;

struct BuiltInSpot {
  std::size_t picture;
  TPoint at;
};
// Boards the model store does not list: the CPU fan on the generic board's socket (the hover
// pictures are 90 x 176, centred on their fan).
BuiltInSpot GenericCpuFan() {
  const sensorroles::SpotCentre centre =
      sensorroles::GenericBoardSpot(sensorroles::SensorRole::CpuFan);
  return {0, {centre.x - 45, centre.y - 88}};
}

}  // namespace

CoverLevel::CoverLevel(SensorScene* scene, UnicodeString modelName)
    : FanLevel(scene, std::move(modelName)) {
  positions = ReadFanPositions(platform::ProgramFolderWide() + u"ModelStore.xml",
                               scene->Host().BoardProductName(), kPictures);
  BuildTab(u"level_pic\\tab02_up.png", u"level_pic\\tab12_up.png");
  levelImage = AddTabPicture(u"model\\" + this->modelName + u"\\l002.png", u"level_pic\\l002.png");

  const std::array<UnicodeString, 3> pictures = CoverFanPictures(FamilyOf(this->modelName));
  auto addSpot = [&](const UnicodeString& picture, TPoint at) {
    gs::WdgButton* spot = gs::CreateHoverButton(picture, at.X, at.Y);
    spot->SetParent(levelImage);
    spot->SetVisible(true);
    spot->Tag = static_cast<int>(fanSpots.size());
    WireHotSpot(*spot);
    fanSpots.push_back(spot);
  };
  if (positions.empty()) {
    const BuiltInSpot cpuFan = GenericCpuFan();
    addSpot(pictures[cpuFan.picture], cpuFan.at);
  } else {
    for (std::size_t i = 0; i < positions.size(); ++i) addSpot(pictures[i], positions[i]);
  }
  AttachFanInformation();
  Hide();
}

void CoverLevel::Show() {
  levelImage->SetVisible(true);
  for (gs::WdgButton* spot : fanSpots) spot->SetVisible(true);
  tab->SetVisible(true);
  tab->SendToBack();
}

void CoverLevel::Hide() {
  levelImage->SetVisible(false);
  for (gs::WdgButton* spot : fanSpots) spot->SetVisible(false);
  tab->SetVisible(false);
}

// The CPU fan has a group of its own; the cover fans are the assistant fans.
FanLevel::FanControlPreset CoverLevel::PresetFor(int fan) const {
  return FanControlPreset{fan == 0 ? 0 : 2, fan == 2 ? 1 : 0};
}

void CoverLevel::FillInformation(int index) {
  FanLevel::FillInformation(index);
  const BoardFamily family = FamilyOf(modelName);
  const LevelText note = CoverFanNote(family, index);
  if (note.text != nullptr) information->SetNote(Resolve(note));
  information->SetTitle(Resolve(CoverFanName(family, index)));
}

UnicodeString CoverLevel::HintText(int index) const {
  return Resolve(CoverFanName(FamilyOf(modelName), index));
}
