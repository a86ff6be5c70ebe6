#include "scenes/sensor/SensorLevel.h"

#include <array>

#include "gui/util/Strings.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WidgetFactories.h"
#include "hw/TempSensor.h"
#include "platform/ProgramFolder.h"
#include "scenes/SceneHost.h"
#include "scenes/sensor/BoardFamilyTables.h"
#include "scenes/sensor/HotSpotPositions.h"
#include "scenes/sensor/SensorMouseEventHelp.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgInformation.h"
#include "scenes/sensor/WdgTab.h"
#include "scenes/sensor/WdgTempInformation.h"

namespace {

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

SensorLevel::SensorLevel(SensorScene* scene) : HotSpotLevel(scene, UnicodeString()) {
  SensorPositions store = ReadSensorPositions(platform::ProgramFolderWide() + u"ModelStore.xml",
                                              scene->Host().BoardProductName());
  modelName = std::move(store.modelName);
  positions = std::move(store.points);

  BuildTab(u"level_pic\\tab01_up.png", u"level_pic\\tab11_up.png");
  levelImage = AddTabPicture(u"model\\" + modelName + u"\\l001.png", u"level_pic\\l001.png");
  // The scene opens on this level: its two large pictures are decoded while the rest is built.
  Tab().Picture().DecodeAhead();
  levelImage->Picture().DecodeAhead();
  tempInformation_ = NewTempInformation();
  AttachInformation(tempInformation_);
  SetHint(&scene->Hint());

  const std::vector<TPoint> spotPositions =
      positions.empty() ? std::vector<TPoint>(kBuiltInPositions.begin(), kBuiltInPositions.end())
                        : positions;
  for (const TPoint& at : spotPositions) {
    gs::WdgCheckBox* spot = gs::CreateSimpleCheckBox(
        {u"sensor_mouse_over\\temp02_n.png", u"sensor_mouse_over\\temp02_o.png",
         u"sensor_mouse_over\\temp02_w.png"},
        at.X, at.Y);
    spot->Tag = static_cast<int>(hotSpots.size());
    spot->SetParent(levelImage);
    hotSpots.push_back(spot);
  }
  Hide();
  for (gs::WdgCheckBox* spot : hotSpots) WireHotSpot(*spot);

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
  for (int i = 0; i < HotSpotCount(); ++i) HotSpot(i).SetChecked(InAlarm(i));
}

bool SensorLevel::InAlarm(int index) {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  return index < sensors.Count() && sensors.Warning(static_cast<unsigned>(index)) != 0;
}

int SensorLevel::SensorOf(int index) {
  return index < dali::TempSensor::Instance().Count() ? index : 0;
}

void SensorLevel::FillInformation(int index) {
  HotSpot(index).SetChecked(InAlarm(index));
  const LevelText note = TemperatureNote(FamilyOf(modelName), index);
  if (note.text != nullptr) information->SetNote(Resolve(note));
  information->SetTitle(HintText(index));
  // Why the sensor shows no reading, when it does not.
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  tempInformation_->ShowSensorStatus(index < sensors.Count()
                                         ? sensors.Status(static_cast<unsigned>(SensorOf(index)))
                                         : dali::ReadingStatus::Ok);
}

UnicodeString SensorLevel::HintText(int index) const {
  dali::TempSensor& sensors = dali::TempSensor::Instance();
  // A board without temperature sensors has no name to show.
  if (sensors.Count() == 0) return {};
  return gs::ToWide(sensors.Name(static_cast<unsigned>(SensorOf(index))));
}
