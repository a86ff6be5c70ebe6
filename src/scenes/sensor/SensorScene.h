// The start scene: the board picture with its levels and hot-spots and the sensor read-outs.
#pragma once

#include "app/Scene.h"

class SensorScene : public Scene {
 public:
  explicit SensorScene(Director* director);

  void Show() override;
  void Hide() override;
  void Refresh() override;

  // Reloads the displayed name of fan `fanIndex` after the user renamed it.
  void RefreshFanName(int fanIndex);

  bool IsShown() const { return shown; }
  int RefreshCount() const { return refreshCount; }

 private:
  bool shown = false;
  int refreshCount = 0;
};
