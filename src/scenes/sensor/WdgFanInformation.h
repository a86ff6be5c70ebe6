// The information panel of a fan, with a Setting button that leads to the fan control scene and,
// where the fan control daemon drives the fans, an Identify button that lets the user hear it.
#pragma once

#include "scenes/sensor/WdgInformation.h"

class WdgFanInformation : public WdgInformation {
 public:
  gs::WdgButton& SettingButton() const { return *settingButton; }
  gs::WdgButton& IdentifyButton() const { return *identifyButton_; }
  // Identify is offered only for a fan the daemon can run at full duty for a moment.
  void SetIdentifiable(bool identifiable);
  gs::WdgLabel& StatusLabel() const { return *statusLabel_; }

  // Says why the fans of a fan group (0 CPU, 1 chassis, 2 assistant) read in warning: stalled,
  // lost temperature source, no reading; empty when they all read well. Fans are told apart by
  // name; when no fan's name tells its group, every fan is shown.
  void ShowFanStatus(int fanGroup);

  // The Setting button was clicked; the sender is this panel.
  NotifyEvent OnSetting;
  // The Identify button was clicked; the sender is this panel.
  NotifyEvent OnIdentify;

 protected:
  void LoadBackground() override;

 private:
  WdgFanInformation() = default;
  void BuildSettingButton();
  void BuildIdentifyButton();
  void BuildStatusLabel();
  friend WdgFanInformation* NewFanInformation();

  gs::WdgButton* settingButton = nullptr;    // child: owned by the widget tree
  gs::WdgButton* identifyButton_ = nullptr;  // child: owned by the widget tree
  gs::WdgLabel* statusLabel_ = nullptr;      // child: owned by the widget tree
};

// A complete panel, detached: give it a parent (which then owns it) or delete it.
WdgFanInformation* NewFanInformation();
