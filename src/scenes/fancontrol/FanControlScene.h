// The fan control scene: fan groups, profiles, the curve chart and thermal weights.
#pragma once

#include "app/Scene.h"

class FanControlScene : public Scene {
 public:
  explicit FanControlScene(Director* director);

  void Show() override;
  void Hide() override;
  void Refresh() override;

  bool IsShown() const { return shown; }

  // Set by the director right before the scene is shown from a sensor level's "Setting".
  int fanGroup = 0;        // 0 CPU, 1 chassis, 2 assistant
  int presetFanIndex = 0;  // entry of the fan list to select

 private:
  bool shown = false;
};
