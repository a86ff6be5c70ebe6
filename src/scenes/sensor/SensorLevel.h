// Level 1 of the sensor scene: the temperature sensors as hot-spots on the board picture. A
// spot shows the checked (warning) look while its sensor is in alarm; clicking it slides in the
// sensor's name and a note on what it measures.
#pragma once

#include <memory>
#include <vector>

#include "scenes/sensor/HotSpotLevel.h"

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
  // Lights up a spot while the pointer is over its read-out row; the scene wires the rows to it.
  SensorMouseEventHelp& MouseEventHelp() const { return *mouseEventHelp; }

 protected:
  int ReadoutPage() const override { return 0; }
  void FillInformation(int index) override;
  UnicodeString HintText(int index) const override;

 private:
  // Alarm state of the sensor behind spot `index`; a spot without a sensor is never in alarm.
  static bool InAlarm(int index);
  // The sensor named by spot `index`: sensor 0 for a spot without a sensor of its own.
  static int SensorOf(int index);

  std::vector<gs::WdgCheckBox*> hotSpots;  // children of levelImage
  std::vector<TPoint> positions;
  bool shown = false;
  std::unique_ptr<SensorMouseEventHelp> mouseEventHelp;
  WdgTempInformation* tempInformation_ = nullptr;  // the attached panel, owned by the widget tree
};
