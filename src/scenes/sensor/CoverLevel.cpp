#include "scenes/sensor/CoverLevel.h"

#include <array>
#include <exception>
#include <optional>

#include "outside/sensorroles/GenericBoardSpots.h"
#include "gui/util/Strings.h"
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
#include "scenes/shared/FanService.h"

namespace {

// There are pictures for three fans; further positions in the store have nothing to show.
constexpr std::size_t kPictures = 3;
// The fan hover pictures are 90 x 176, centred on their fan.
constexpr int kFanPictureHalfWidth = 45;
constexpr int kFanPictureHalfHeight = 88;
constexpr char16_t kHeaderPicture[] = u"sensor_mouse_over\\fan_header_o.png";

// The service's controls, connecting first; none when it cannot be reached: the fan control
// scene says why when it opens.
std::optional<std::vector<FanControlNames>> ReadControls(FanService& service) {
  try {
    service.Connect();
    return FanControlNamesOf(service);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

CoverLevel::CoverLevel(SensorScene* scene, UnicodeString modelName)
    : FanLevel(scene, std::move(modelName)) {
  positions = ReadFanPositions(platform::ProgramFolderWide() + u"ModelStore.xml",
                               scene->Host().BoardProductName(), kPictures);
  BuildTab(u"level_pic\\tab02_up.png", u"level_pic\\tab12_up.png");
  levelImage = AddTabPicture(u"model\\" + this->modelName + u"\\l002.png", u"level_pic\\l002.png");

  const std::array<UnicodeString, 3> pictures = CoverFanPictures(FamilyOf(this->modelName));
  if (OnGenericBoard()) {
    BuildGenericSpots(pictures[0]);
  } else {
    for (std::size_t i = 0; i < positions.size(); ++i) AddSpot(pictures[i], positions[i]);
  }
  AttachFanInformation();
  Hide();
}

void CoverLevel::AddSpot(const UnicodeString& picture, TPoint at) {
  gs::WdgButton* spot = gs::CreateHoverButton(picture, at.X, at.Y);
  spot->SetParent(levelImage);
  spot->SetVisible(true);
  spot->Tag = static_cast<int>(fanSpots.size());
  WireHotSpot(*spot);
  fanSpots.push_back(spot);
}

void CoverLevel::BuildGenericSpots(const UnicodeString& cpuFanPicture) {
  FanService& service = scene->Service();
  const std::optional<std::vector<FanControlNames>> controls = ReadControls(service);
  if (controls && !controls->empty()) {
    genericSpots_ = GenericFanSpotsFor(*controls);
    for (const GenericFanSpot& spot : genericSpots_)
      genericNames_.push_back(controls->at(static_cast<std::size_t>(spot.control)).displayName);
  } else {
    // Without the service, or with no fan output at all, the CPU fan keeps its spot on the
    // socket: its "Setting" leads to the fan control scene, which says why there is nothing to
    // control.
    GenericFanSpot cpuFan;
    cpuFan.centre = sensorroles::GenericBoardSpot(sensorroles::SensorRole::CpuFan);
    genericSpots_.push_back(cpuFan);
    genericNames_.push_back(Resolve(CoverFanName(FamilyOf(modelName), 0)));
  }
  for (const GenericFanSpot& spot : genericSpots_) {
    if (spot.role == sensorroles::SensorRole::CpuFan) {
      AddSpot(cpuFanPicture,
              {spot.centre.x - kFanPictureHalfWidth, spot.centre.y - kFanPictureHalfHeight});
    } else {
      AddSpot(kHeaderPicture, {0, 0});
      gs::WdgButton& header = *fanSpots.back();
      header.SetLeft(spot.centre.x - header.Width() / 2);
      header.SetTop(spot.centre.y - header.Height() / 2);
    }
  }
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

// On a listed board the CPU fan has a group of its own and the cover fans are the assistant
// fans; on the generic board each spot knows its fan's place.
FanLevel::FanControlPreset CoverLevel::PresetFor(int fan) const {
  if (OnGenericBoard()) {
    const GenericFanSpot& spot = genericSpots_.at(static_cast<std::size_t>(fan));
    return FanControlPreset{spot.fanGroup, spot.fanListIndex};
  }
  return FanControlPreset{fan == 0 ? 0 : 2, fan == 2 ? 1 : 0};
}

void CoverLevel::FillInformation(int index) {
  FanLevel::FillInformation(index);
  if (OnGenericBoard()) {
    const sensorroles::SensorRole role = genericSpots_.at(static_cast<std::size_t>(index)).role;
    information->SetNote(gs::ToWide(std::string(sensorroles::RoleNote(role))));
    information->SetTitle(GenericFanName(index));
    return;
  }
  const BoardFamily family = FamilyOf(modelName);
  const LevelText note = CoverFanNote(family, index);
  if (note.text != nullptr) information->SetNote(Resolve(note));
  information->SetTitle(Resolve(CoverFanName(family, index)));
}

UnicodeString CoverLevel::HintText(int index) const {
  if (OnGenericBoard()) return GenericFanName(index);
  return Resolve(CoverFanName(FamilyOf(modelName), index));
}

UnicodeString CoverLevel::GenericFanName(int index) const {
  const auto spot = static_cast<std::size_t>(index);
  FanService& service = scene->Service();
  // The user may have renamed the fan in the fan control scene since the spots were built.
  if (service.Connected()) {
    try {
      return service.DisplayName(genericSpots_.at(spot).control);
    } catch (const std::exception&) {
      // The service went away: the name it gave last still names the fan.
    }
  }
  return genericNames_.at(spot);
}
