/*
 * Gives the fan levels their shared behaviour: the fan panel with its Setting and Identify
 * callbacks, and the selected fan. It also finds a fan's daemon identity through the service and
 * opens fan control after the panel has slid out. Setting only raises a flag and closes the panel;
 * SlideEnded then opens fan control with the derived level's PresetFor. The flag therefore links
 * the button press to the end of the slide.
 */
#include "scenes/sensor/FanLevel.h"

#include <exception>
#include <string_view>

#include "gui/widgets/WdgImage.h"
#include "platform/MessageBox.h"
#include "scenes/SceneHost.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgFanInformation.h"
#include "scenes/shared/FanGroups.h"
#include "scenes/shared/FanService.h"
#include "scenes/shared/fansetup/DaemonControls.h"
#include "system/fansetup/FanDaemon.h"

void FanLevel::AttachFanInformation() {
  WdgFanInformation* panel = NewFanInformation();
  fanInformation_ = panel;
  AttachInformation(panel);
  // Fan control is not opened here, so the panel can finish sliding out first.
  panel->OnSetting = [this](gs::GsWidget*) {
    settingPressed = true;
    CloseInformation();
  };
  panel->OnIdentify = [this](gs::GsWidget*) { IdentifySelectedFan(); };
  auto* fanHint = new SensorHint(SensorHint::kFan);
  fanHint->SetParent(&scene->Background());
  fanHint->SetVisible(false);
  SetHint(fanHint);
}

void FanLevel::FillInformation(int index) {
  selectedFan = index;
  // Clearing the flag means a panel closed any other way does not open fan control.
  settingPressed = false;
  // Why the fan reads in warning, when the service behind the read-outs says so.
  if (fanInformation_) {
    fanInformation_->ShowFanStatus(PresetFor(index).fanGroup);
    // Identify is offered only where an identity resolves; this queries the service each time a
    // panel is filled.
    fanInformation_->SetIdentifiable(!IdentityOfFan(index).empty());
  }
}

std::string FanLevel::IdentityOfFan(int fan) const {
  FanService& service = scene->Service();
  try {
    // With no connection, or a service not answered by the daemon, there is no identity to give.
    if (!service.Connected() || !service.AnsweredByDaemon()) return {};
    const FanControlPreset preset = PresetFor(fan);
    const std::vector<FanListEntry> list =
        FanListOfGroup(preset.fanGroup, FanControlNamesOf(service));
    // A preset index outside the group's fan list gives no identity.
    if (preset.presetFanIndex < 0 || preset.presetFanIndex >= static_cast<int>(list.size()))
      return {};
    const int control = list[static_cast<std::size_t>(preset.presetFanIndex)].control;
    const std::vector<std::string> identities = DaemonIdentities(service, scene->Daemon());
    // A control past the end of the daemon's identity list gives an empty identity.
    return control < static_cast<int>(identities.size())
               ? identities[static_cast<std::size_t>(control)]
               : std::string();
  } catch (const std::exception&) {
    // Any service or daemon failure counts the same as no identity, so Identify stays disabled.
    return {};
  }
}

void FanLevel::IdentifySelectedFan() {
  const std::string identity = IdentityOfFan(selectedFan);
  if (identity.empty()) return;
  const core::Status identified = scene->Daemon().Identify(identity);
  // A failed identify is shown to the user with the status's error text.
  if (!identified) platform::ShowMessageBox(std::string_view("Kelvane"), identified.Error());
}

void FanLevel::SlideEnded() {
  // Only a slide caused by Setting opens fan control, and the flag is consumed so it does so once.
  if (!settingPressed) return;
  settingPressed = false;
  const FanControlPreset preset = PresetFor(selectedFan);
  host.ShowFanControl(preset.fanGroup, preset.presetFanIndex);
}
