// Level 3 of the sensor scene: the chassis fans, drawn as three picture layers with one fan
// hot-spot on top. It reads nothing from the model store.
#pragma once

#include <array>

#include "scenes/sensor/FanLevel.h"

class ChassisLevel : public FanLevel {
 public:
  ChassisLevel(SensorScene* scene, UnicodeString modelName);

  void Show() override;
  void Hide() override;

 protected:
  FanControlPreset PresetFor(int) const override { return FanControlPreset{1, 0}; }
  void FillInformation(int index) override;
  UnicodeString HintText(int index) const override;

 private:
  std::array<gs::WdgImage*, 3> layers{};  // children of the tab
};
