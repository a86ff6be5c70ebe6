/*
 * Builds the temperature level. It reads the board's model and spot positions from the model
 * store, places one check-box hot-spot per position on the board picture and maps each spot to a
 * temperature sensor. On boards the store does not list, the spots come from sensor roles on a
 * generic picture instead. The user can bind a spot to another sensor through the information
 * panel's combo box; the choice is kept in a HotSpotChoices store under the spot's key and applied
 * again at the next construction. The alarm state of each spot's sensor drives the spot's checked
 * look.
 */
#include "scenes/sensor/SensorLevel.h"

#include <array>

#include "gui/lists/WdgComboBox.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WidgetFactories.h"
#include "hw/TempSensor.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "scenes/SceneHost.h"
#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/HotSpotChoices.h"
#include "scenes/sensor/HotSpotPositions.h"
#include "scenes/sensor/SensorMouseEventHelp.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgTab.h"
#include "scenes/sensor/WdgTempInformation.h"

namespace {

// The "temp02" spot pictures are this square; a spot is placed by its top-left corner.
constexpr int kSpotSize = 30;

// Where the spots sit on the default picture, for boards the model store does not list.
constexpr std::array<TPoint, 12> kBuiltInPositions = {{{307, 160},
                                                       {18, 319},
                                                       {321, 92},
                                                       {397, 89},
                                                       {345, 311},
                                                       {268, 92},
                                                       {118, 206},
                                                       {196, 286},
                                                       {233, 102},
                                                       {86, 130},
                                                       {164, 268},
                                                       {207, 61}}};

}  // namespace

// Delegates with the default choice store; tests pass their own store through the second
// constructor.
SensorLevel::SensorLevel(SensorScene* scene)
    : SensorLevel(scene, std::make_unique<HotSpotChoices>()) {}

SensorLevel::SensorLevel(SensorScene* scene, std::unique_ptr<HotSpotChoices> choices)
    : HotSpotLevel(scene, UnicodeString()), choices_(std::move(choices)) {
  SensorPositions store = ReadSensorPositions(platform::ProgramFolderWide() + u"ModelStore.xml",
                                              scene->Host().BoardProductName());
  modelName = std::move(store.modelName);

  BuildTab(u"level_pic\\tab01_up.png", u"level_pic\\tab11_up.png");
  levelImage = AddTabPicture(u"model\\" + modelName + u"\\l001.png", u"level_pic\\l001.png");
  // The scene opens on this level: its two large pictures are decoded while the rest is built.
  Tab().Picture().DecodeAhead();
  levelImage->Picture().DecodeAhead();
  tempInformation_ = NewTempInformation();
  AttachInformation(tempInformation_);
  SetHint(&scene->Hint());

  // PlaceSpots also fills spotSensors_ and roleSpots_, so spot i shows spotSensors_[i].
  for (const TPoint& at : PlaceSpots(std::move(store.points))) {
    gs::WdgCheckBox* spot = gs::CreateSimpleCheckBox(
        {u"sensor_mouse_over\\temp02_n.png", u"sensor_mouse_over\\temp02_o.png",
         u"sensor_mouse_over\\temp02_w.png"},
        at.X, at.Y);
    // The tag is taken before push_back, so it equals the spot's position in hotSpots.
    spot->Tag = static_cast<int>(hotSpots.size());
    spot->SetParent(levelImage);
    hotSpots.push_back(spot);
  }
  // Must follow PlaceSpots: ApplyChoices overwrites entries of spotSensors_, which PlaceSpots
  // sized to the spot count.
  ApplyChoices();
  // A sensor already in warning lights its spot from the first frame, not a refresh tick later.
  Refresh();
  Hide();
  for (gs::WdgCheckBox* spot : hotSpots) WireHotSpot(*spot);

  // Created last; it keeps a reference to this level.
  mouseEventHelp = std::make_unique<SensorMouseEventHelp>(*this);
}

SensorLevel::~SensorLevel() = default;

void SensorLevel::Show() {
  levelImage->SetVisible(true);
  for (gs::WdgCheckBox* spot : hotSpots) spot->SetVisible(true);
  tab->SetVisible(true);
  tab->SendToBack();
  shown = true;
}

void SensorLevel::Hide() {
  levelImage->SetVisible(false);
  for (gs::WdgCheckBox* spot : hotSpots) spot->SetVisible(false);
  tab->SetVisible(false);
  shown = false;
}

void SensorLevel::Refresh() {
  // Loops over spots, not sensors; a spot without a sensor of its own stays unchecked through
  // InAlarm.
  for (int i = 0; i < HotSpotCount(); ++i) HotSpot(i).SetChecked(InAlarm(i));
}

std::vector<TPoint> SensorLevel::PlaceSpots(std::vector<TPoint> storePositions) {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  std::vector<TPoint> places;
  // An empty model name means the store does not list this board, so spots come from sensor roles,
  // each centred on its role's point. For example, a centre at (200, 150) puts the 30-pixel spot's
  // corner at (185, 135).
  if (modelName.empty()) {
    std::vector<ShownTemperature> temperatures;
    for (int i = 0; i < sensors.Count(); ++i)
      temperatures.push_back(
          {sensors.Name(static_cast<unsigned>(i)), sensors.Identity(static_cast<unsigned>(i))});
    roleSpots_ = RoleSpotsFor(temperatures);
    for (const RoleSpot& spot : roleSpots_) {
      places.push_back({spot.centre.x - kSpotSize / 2, spot.centre.y - kSpotSize / 2});
      spotSensors_.push_back(spot.sensor);
    }
    return places;
  }
  // A listed board takes the store's positions, or the built-in twelve when the store gives none.
  // Spot i shows sensor i even when the board has fewer sensors; HasSensor catches those spots.
  places = storePositions.empty()
               ? std::vector<TPoint>(kBuiltInPositions.begin(), kBuiltInPositions.end())
               : std::move(storePositions);
  for (std::size_t i = 0; i < places.size(); ++i) spotSensors_.push_back(static_cast<int>(i));
  return places;
}

// When two spots show the same sensor, the first one found is returned.
int SensorLevel::SpotOfSensor(int sensor) const {
  for (std::size_t i = 0; i < spotSensors_.size(); ++i)
    if (spotSensors_[i] == sensor) return static_cast<int>(i);
  return -1;
}

std::string SensorLevel::SpotKey(int index) const {
  // The generic board keys spots by role. Store boards use the 1-based spot number, so index 0
  // gives "Spot 1".
  if (!roleSpots_.empty())
    return std::string(sensorroles::RoleName(roleSpots_.at(static_cast<std::size_t>(index)).role));
  return "Spot " + std::to_string(index + 1);
}

void SensorLevel::ApplyChoices() {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  for (int spot = 0; spot < HotSpotCount(); ++spot) {
    // An empty choice means nothing was picked for this spot, and it keeps the sensor PlaceSpots
    // gave it.
    const std::string chosen = choices_->Chosen(SpotKey(spot));
    if (chosen.empty()) continue;
    // A kept key that matches no present sensor is ignored, and the default stays.
    for (int sensor = 0; sensor < sensors.Count(); ++sensor)
      if (ChoiceKeyOf(sensor) == chosen) {
        spotSensors_[static_cast<std::size_t>(spot)] = sensor;
        break;
      }
  }
}

void SensorLevel::FillSensorChoice(int index) {
  gs::WdgComboBox& choice = tempInformation_->SensorChoice();
  // The handler is cleared while the list is refilled, so Clear and SetItemIndex do not count as a
  // user's pick.
  choice.OnChange = nullptr;
  choice.Items().Clear();
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  for (int sensor = 0; sensor < sensors.Count(); ++sensor)
    choice.Items().Add(gs::ToWide(sensors.Name(static_cast<unsigned>(sensor))));
  // -1 leaves nothing selected for a spot whose sensor is not present.
  choice.SetItemIndex(HasSensor(index) ? SensorOf(index) : -1);
  // With one sensor or none there is nothing to switch to.
  choice.SetEnabled(sensors.Count() > 1);
  choice.OnChange = [this, index](gs::GsWidget*) {
    const int picked = tempInformation_->SensorChoice().ItemIndex();
    // Picking the sensor already shown does nothing, so the store is not written again.
    if (picked >= 0 && picked != SensorOf(index)) ChooseSensor(index, picked);
  };
}

void SensorLevel::ChooseSensor(int index, int sensor) {
  // The spot switches before the choice is stored, so a failed store still leaves the new sensor
  // shown for this session.
  spotSensors_.at(static_cast<std::size_t>(index)) = sensor;
  const std::string problem = choices_->Choose(SpotKey(index), ChoiceKeyOf(sensor));
  if (!problem.empty())
    platform::ShowMessageBox(std::string_view("Kelvane"),
                             "The hot-spot shows the sensor you chose, but the choice could not be "
                             "kept for the next start: " +
                                 problem);
  HotSpot(index).SetChecked(InAlarm(index));
  information->SetTitle(HintText(index));
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  tempInformation_->ShowSensorStatus(sensors.Status(static_cast<unsigned>(sensor)));
  tempInformation_->ShowSensorIdentity(sensors.Identity(static_cast<unsigned>(sensor)));
}

// Static, because the key depends only on the sensor and not on the spot.
std::string SensorLevel::ChoiceKeyOf(int sensor) {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  const auto at = static_cast<unsigned>(sensor);
  std::string identity = sensors.Identity(at);
  return identity.empty() ? sensors.Name(at) : identity;
}

bool SensorLevel::HasSensor(int index) const {
  // The entry comes from PlaceSpots' index or from a kept choice, so it can lie past the sensor
  // count: spot 5 on a board with 3 sensors has no sensor of its own. at() throws for a spot index
  // out of range.
  return spotSensors_.at(static_cast<std::size_t>(index)) < dali::TempSensor::Instance().Count();
}

bool SensorLevel::InAlarm(int index) const {
  return HasSensor(index) &&
         dali::TempSensor::Instance().Warning(static_cast<unsigned>(SensorOf(index))) != 0;
}

int SensorLevel::SensorOf(int index) const {
  // Falls back to sensor 0 so name lookups stay in range; with no sensors at all, HintText returns
  // before using it.
  return HasSensor(index) ? spotSensors_.at(static_cast<std::size_t>(index)) : 0;
}

void SensorLevel::FillInformation(int index) {
  HotSpot(index).SetChecked(InAlarm(index));
  if (roleSpots_.empty()) {
    // Store boards take the note from the board family's table; a null text leaves the panel's
    // previous note in place.
    const LevelText note = TemperatureNote(FamilyOf(modelName), index);
    if (note.text != nullptr) information->SetNote(Resolve(note));
  } else {
    const sensorroles::SensorRole role = roleSpots_.at(static_cast<std::size_t>(index)).role;
    information->SetNote(gs::ToWide(std::string(sensorroles::RoleNote(role))));
  }
  information->SetTitle(HintText(index));
  FillSensorChoice(index);
  // Why the sensor shows no reading, when it does not.
  if (HasSensor(index)) {
    dali::TempSensor& sensors = dali::TempSensor::Instance();
    const auto sensor = static_cast<unsigned>(SensorOf(index));
    tempInformation_->ShowSensorStatus(sensors.Status(sensor));
    tempInformation_->ShowSensorIdentity(sensors.Identity(sensor));
  } else {
    // A spot without a sensor shows no status and no identity rather than those of sensor 0.
    tempInformation_->ShowSensorStatus(dali::ReadingStatus::Ok);
    tempInformation_->ShowSensorIdentity("");
  }
}

UnicodeString SensorLevel::HintText(int index) const {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  // A board without temperature sensors has no name to show.
  if (sensors.Count() == 0) return {};
  const std::string name = sensors.Name(static_cast<unsigned>(SensorOf(index)));
  // Store boards show the bare sensor name; on the generic board the role name is put in front, as
  // "role: name".
  if (roleSpots_.empty()) return gs::ToWide(name);
  // On the generic board the spot names its role and the sensor standing for it.
  const sensorroles::SensorRole role = roleSpots_.at(static_cast<std::size_t>(index)).role;
  return gs::ToWide(std::string(sensorroles::RoleName(role)) + ": " + name);
}
