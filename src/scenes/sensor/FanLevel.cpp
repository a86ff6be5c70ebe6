#include "scenes/sensor/FanLevel.h"

#include "scenes/SceneHost.h"
#include "gui/widgets/WdgImage.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgFanInformation.h"

void FanLevel::AttachFanInformation() {
  WdgFanInformation* panel = NewFanInformation();
  AttachInformation(panel);
  panel->OnSetting = [this](gs::GsWidget*) {
    settingPressed = true;
    CloseInformation();
  };
  auto* fanHint = new SensorHint(SensorHint::kFan);
  fanHint->SetParent(&scene->Background());
  fanHint->SetVisible(false);
  SetHint(fanHint);
}

void FanLevel::FillInformation(int index) {
  selectedFan = index;
  settingPressed = false;
}

void FanLevel::SlideEnded() {
  if (!settingPressed) return;
  settingPressed = false;
  const FanControlPreset preset = PresetFor(selectedFan);
  host.ShowFanControl(preset.fanGroup, preset.presetFanIndex);
}
