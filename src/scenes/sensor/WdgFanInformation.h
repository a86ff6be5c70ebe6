// The information panel of a fan, with a Setting button that leads to the fan control scene.
#pragma once

#include "scenes/sensor/WdgInformation.h"

class WdgFanInformation : public WdgInformation {
 public:
  gs::WdgButton& SettingButton() const { return *settingButton; }

  // The Setting button was clicked; the sender is this panel.
  NotifyEvent OnSetting;

 protected:
  void LoadBackground() override;

 private:
  WdgFanInformation() = default;
  void BuildSettingButton();
  friend WdgFanInformation* NewFanInformation();

  gs::WdgButton* settingButton = nullptr;  // child: owned by the widget tree
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgFanInformation* NewFanInformation();
