#include "scenes/sensor/FanLevel.h"

#include "scenes/SceneHost.h"
#include "gui/widgets/WdgImage.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgFanInformation.h"

void FanLevel::AttachFanInformation() {
  WdgFanInformation* panel = NewFanInformation();
  fanInformation_ = panel;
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
  // Why the fan reads in warning, when the service behind the read-outs says so.
  if (fanInformation_) fanInformation_->ShowFanStatus(PresetFor(index).fanGroup);
}

void FanLevel::SlideEnded() {
  if (!settingPressed) return;
  settingPressed = false;
  const FanControlPreset preset = PresetFor(selectedFan);
  host.ShowFanControl(preset.fanGroup, preset.presetFanIndex);
}
