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
#include "scenes/shared/SceneTexts.h"
#include "scenes/shared/fansetup/DaemonControls.h"

namespace {

// There are pictures for three fans; further positions in the store have nothing to show.
constexpr std::size_t kPictures = 3;
// The fan hover pictures are 90 x 176, centred on their fan.
constexpr int kFanPictureHalfWidth = 45;
constexpr int kFanPictureHalfHeight = 88;
constexpr char16_t kHeaderPicture[] = u"sensor_mouse_over\\fan_header_o.png";
// The fan setup's button stands right of the level buttons, ending with the board's frame.
constexpr int kSetupButtonLeft = 398;
constexpr int kSetupButtonTop = 466;
constexpr TColor kSetupCaption = 0xFECB4B;  // #4BCBFE, the accent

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
  cpuFanPicture_ = pictures[0];
  if (OnGenericBoard()) {
    BuildGenericSpots();
  } else {
    for (std::size_t i = 0; i < positions.size(); ++i) AddSpot(pictures[i], positions[i]);
  }
  AttachFanInformation();
  BuildSetupButton();
  Hide();
}

void CoverLevel::BuildSetupButton() {
  setupButton_ =
      gs::CreateButton({u"fan_setup\\setup_button_n.png", u"fan_setup\\setup_button_d.png",
                        u"fan_setup\\setup_button_o.png", u""});
  setupButton_->SetParent(&scene->Background());
  // In the level buttons' strip, at the right end of the board's frame.
  setupButton_->SetLeft(kSetupButtonLeft);
  setupButton_->SetTop(kSetupButtonTop);
  TFont& font = setupButton_->TextEffect().Raised().Font();
  font.SetName("Verdana");
  font.SetHeight(-11);
  font.SetStyle(TFontStyles{fsBold});
  font.SetColor(kSetupCaption);
  setupButton_->TextEffect().Hovered().Font().SetColor(clWhite);
  setupButton_->TextMargins().SetLeft(30);
  setupButton_->SetCaption(TranslatedText("FanSetup"));
  setupButton_->OnClick = [this](gs::GsWidget*) { host.OpenFanSetup(); };
}

void CoverLevel::AddSpot(const UnicodeString& picture, TPoint at) {
  gs::WdgButton* spot = gs::CreateHoverButton(picture, at.X, at.Y);
  spot->SetParent(levelImage);
  spot->SetVisible(true);
  spot->Tag = static_cast<int>(fanSpots.size());
  WireHotSpot(*spot);
  fanSpots.push_back(spot);
}

void CoverLevel::BuildGenericSpots() {
  FanService& service = scene->Service();
  const std::optional<std::vector<FanControlNames>> controls = ReadControls(service);
  if (controls && !controls->empty()) {
    genericSpots_ = GenericFanSpotsFor(*controls, FansOnBoard(service, scene->Daemon()));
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
      AddSpot(cpuFanPicture_,
              {spot.centre.x - kFanPictureHalfWidth, spot.centre.y - kFanPictureHalfHeight});
    } else {
      AddSpot(kHeaderPicture, {0, 0});
      gs::WdgButton& header = *fanSpots.back();
      header.SetLeft(spot.centre.x - header.Width() / 2);
      header.SetTop(spot.centre.y - header.Height() / 2);
    }
  }
}

void CoverLevel::RebuildGenericSpotsIfMoved() {
  const std::vector<GenericFanSpot> before = genericSpots_;
  const std::vector<UnicodeString> namesBefore = genericNames_;
  FanService& service = scene->Service();
  const std::optional<std::vector<FanControlNames>> controls = ReadControls(service);
  if (!controls || controls->empty()) return;
  const std::vector<GenericFanSpot> now =
      GenericFanSpotsFor(*controls, FansOnBoard(service, scene->Daemon()));
  const bool same = std::equal(now.begin(), now.end(), before.begin(), before.end(),
                               [](const GenericFanSpot& a, const GenericFanSpot& b) {
                                 return a.control == b.control && a.centre.x == b.centre.x &&
                                        a.centre.y == b.centre.y && a.fanGroup == b.fanGroup &&
                                        a.fanListIndex == b.fanListIndex;
                               });
  if (same) return;
  // The spots are widgets of the level picture: deleting them lets go of them everywhere.
  for (gs::WdgButton* spot : fanSpots) delete spot;
  fanSpots.clear();
  genericSpots_.clear();
  genericNames_.clear();
  BuildGenericSpots();
}

void CoverLevel::Show() {
  // The fan setup may have moved fans to other headers since the level was last shown.
  if (OnGenericBoard()) RebuildGenericSpotsIfMoved();
  setupButton_->SetVisible(true);
  levelImage->SetVisible(true);
  for (gs::WdgButton* spot : fanSpots) spot->SetVisible(true);
  tab->SetVisible(true);
  tab->SendToBack();
}

void CoverLevel::Hide() {
  setupButton_->SetVisible(false);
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
