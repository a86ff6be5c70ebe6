// Level 1 of the sensor scene: the temperature sensors as hot-spots on the board picture. A
// spot shows the checked (warning) look while its sensor is in alarm; clicking it slides in the
// sensor's name and a note on what it measures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "scenes/sensor/HotSpotLevel.h"
#include "scenes/sensor/HotSpotRoles.h"

class HotSpotChoices;
class SensorMouseEventHelp;
class WdgTempInformation;

namespace gs {
class WdgCheckBox;
}

class SensorLevel : public HotSpotLevel {
 public:
  // Reads the model name and the spot positions from the model store itself.
  explicit SensorLevel(SensorScene* scene);
  ~SensorLevel() override;

  void Show() override;
  void Hide() override;
  // Checks the spots whose sensor is in alarm.
  void Refresh() override;

  bool IsShown() const { return shown; }
  int HotSpotCount() const { return static_cast<int>(hotSpots.size()); }
  gs::WdgCheckBox& HotSpot(int index) const {
    return *hotSpots.at(static_cast<std::size_t>(index));
  }
  // The key of the spot the user reassigned is kept in this store (tests); the program's own
  // registry otherwise.
  SensorLevel(SensorScene* scene, std::unique_ptr<HotSpotChoices> choices);
  // The sensor spot `index` shows.
  int SpotSensor(int index) const { return SensorOf(index); }
  WdgTempInformation& TempInformation() const { return *tempInformation_; }
  // The spot that shows temperature `sensor`, or -1.
  int SpotOfSensor(int sensor) const;
  // Lights up a spot while the pointer is over its read-out row; the scene wires the rows to it.
  SensorMouseEventHelp& MouseEventHelp() const { return *mouseEventHelp; }

 protected:
  int ReadoutPage() const override { return 0; }
  void FillInformation(int index) override;
  UnicodeString HintText(int index) const override;

 private:
  // Alarm state of the sensor behind spot `index`; a spot without a sensor is never in alarm.
  bool InAlarm(int index) const;
  // The sensor named by spot `index`: sensor 0 for a spot without a sensor of its own.
  int SensorOf(int index) const;
  // True when spot `index` has a sensor of its own.
  bool HasSensor(int index) const;
  // Where the spots go and which sensor each shows: the model store's places with sensor i on
  // spot i, or for a board it does not list one spot per role found on the generic picture.
  std::vector<TPoint> PlaceSpots(std::vector<TPoint> storePositions);
  // The key a spot's chosen sensor is kept under: its role on the generic board, else its number.
  std::string SpotKey(int index) const;
  // How a chosen sensor is kept: its identity ("nvme-pci-0100/temp1"), which stays the same
  // when other chips come and go, or its name where the source gives no identity.
  static std::string ChoiceKeyOf(int sensor);
  // Puts the sensors the user chose (and that still exist) on their spots.
  void ApplyChoices();
  // Lists every temperature in the panel's choice, the spot's own selected.
  void FillSensorChoice(int index);
  // The user picked temperature `sensor` for spot `index`: shown at once and kept.
  void ChooseSensor(int index, int sensor);

  std::vector<gs::WdgCheckBox*> hotSpots;  // children of levelImage
  std::vector<int> spotSensors_;           // per spot: its temperature's position
  std::vector<RoleSpot> roleSpots_;        // per spot on the generic board, else empty
  std::unique_ptr<HotSpotChoices> choices_;
  bool shown = false;
  std::unique_ptr<SensorMouseEventHelp> mouseEventHelp;
  WdgTempInformation* tempInformation_ = nullptr;  // the attached panel, owned by the widget tree
};
