// The third-fan level of the "VANTARA VKA R2.0" boards: a settings page that picks the profile the
// fan control service runs on its third control (the CHA_FAN4 header) and, for the user profile,
// one fixed duty that the fan keeps at every temperature. A hot-spot on the header opens its
// information panel; while the panel is in, Apply and Undo are hidden and only the panel's close
// button closes it.
#pragma once

#include <optional>
#include <vector>

#include "scenes/sensor/SettingsLevel.h"

class FanService;
class SensorHint;
class WdgFanInformation2;
class WdgTargetDutyBox;

namespace gs {
class GsWidget;
class WdgRadioButton;
}  // namespace gs

class Ite3rdFanLevel : public SettingsLevel {
 public:
  // The service control this level drives (the third control).
  static constexpr int kControlIndex = 2;

  // Connects `service` and builds the page hidden. A service that cannot be reached is reported
  // and leaves the level without profiles.
  Ite3rdFanLevel(SensorScene* scene, FanService& service);

  void Show() override;
  void Hide() override;

  // Writes a flat user curve when the user profile is chosen, then makes the service run the
  // chosen profile.
  void Apply();
  // Back to the duty last applied and the profile the service runs.
  void Undo();

  // --- state, for tests
  WdgTargetDutyBox& DutyBox() const { return *dutyBox; }
  int ProfileCount() const { return static_cast<int>(profileButtons.size()); }
  gs::WdgRadioButton& ProfileButton(int index) const {
    return *profileButtons.at(static_cast<std::size_t>(index));
  }
  gs::WdgLabel& ProfileLabel(int index) const {
    return *profileLabels.at(static_cast<std::size_t>(index));
  }
  gs::WdgButton& FanSpot() const { return *fanSpots.front(); }
  WdgFanInformation2& Information() const { return *information; }
  SensorHint& Hint() const { return *hint; }
  int UserDuty() const { return userDuty; }
  int SelectedProfile() const { return selectedProfile; }
  // Whether the information panel is in or on its way in.
  bool InformationOpen() const { return informationOpen; }

  // The user duty in percent that a curve point of service duty `speed` (0 to 255) shows,
  // rounded up: 128 shows 51.
  static int DutyPercentOfSpeed(int speed);
  // The service duty of `percent`, rounded down: 40 gives 102.
  static int SpeedOfDutyPercent(int percent);

 private:
  void ConnectService();
  void BuildProfiles();
  void BuildFanSpot();
  void ProfileChosen(gs::GsWidget* sender);
  // Checks the button of the service's running profile and enables the duty box for the user
  // profile only.
  void SelectRunningProfile();
  void EnableDutyForSelection();
  void OpenInformation();
  void CloseInformation();

  WdgTargetDutyBox* dutyBox = nullptr;  // widgets: owned by the widget tree
  std::vector<gs::WdgButton*> fanSpots;
  WdgFanInformation2* information = nullptr;
  SensorHint* hint = nullptr;
  std::vector<gs::WdgRadioButton*> profileButtons;
  std::vector<gs::WdgLabel*> profileLabels;
  int userDuty = 0;
  int selectedProfile = 0;
  FanService& service_;  // the host's
  bool informationOpen = false;
};
