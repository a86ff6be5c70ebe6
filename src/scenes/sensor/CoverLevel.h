// Level 2 of the sensor scene: the CPU fan and the fans under the board's cover. Their spots
// come from the model store; the pictures, names and notes depend on the board family.
#pragma once

#include "scenes/sensor/FanLevel.h"

class CoverLevel : public FanLevel {
 public:
  CoverLevel(SensorScene* scene, UnicodeString modelName);

  void Show() override;
  void Hide() override;

 protected:
  FanControlPreset PresetFor(int fan) const override;
  void FillInformation(int index) override;
  UnicodeString HintText(int index) const override;

 private:
  std::vector<TPoint> positions;
};
