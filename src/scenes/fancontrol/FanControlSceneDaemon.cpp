// What the fan control scene asks of the fan control daemon itself, beside the fan service: who
// drives each fan (the "Firmware" entry hands one back), and the doctor's words where a fan
// cannot be controlled.
#include <algorithm>
#include <exception>

#include "core/support/TextConversion.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "platform/MessageBox.h"
#include "scenes/SceneHost.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WdgTip.h"
#include "scenes/shared/SceneTexts.h"
#include "scenes/shared/WdgNoticePanel.h"
#include "scenes/shared/fansetup/DaemonControls.h"

namespace {

// A finding as one line for the user: what is wrong, then what to do.
std::string DoctorLine(const fansetup::DoctorFinding& finding) {
  std::string problem = finding.problem;
  if (!problem.empty() && problem[0] >= 'a' && problem[0] <= 'z')
    problem[0] = static_cast<char>(problem[0] - 'a' + 'A');
  return problem + ": " + finding.remedy;
}

}  // namespace

void FanControlScene::ReadDaemonView() {
  identities_ = DaemonIdentities(service_, daemon_);
  findings_.clear();
  const bool daemonKnown =
      std::any_of(identities_.begin(), identities_.end(), [](auto& id) { return !id.empty(); });
  // With no control at all the doctor is the one to ask why.
  if (daemonKnown || (service_.Connected() && service_.AnsweredByDaemon())) {
    if (auto findings = daemon_.Diagnose()) findings_ = std::move(findings.Value());
  }
  // With no control to show, the notice says what the doctor found on this machine.
  std::string found;
  for (const fansetup::DoctorFinding& finding : findings_)
    if (finding.subject == "system" || finding.subject.find('/') == std::string::npos)
      found += "\n\n" + DoctorLine(finding);
  if (!found.empty()) nothingToControl_->SetBody(nothingToControlText_ + core::Utf8ToUtf16(found));
}

const std::string& FanControlScene::IdentityOf(int control) const {
  static const std::string none;
  if (control < 0 || control >= static_cast<int>(identities_.size())) return none;
  return identities_[static_cast<std::size_t>(control)];
}

bool FanControlScene::DrivenByDaemon(const std::string& identity) const {
  if (identity.empty()) return true;
  const auto controls = daemon_.ListControls();
  if (!controls) return true;
  const auto found = std::find_if(
      controls.Value().begin(), controls.Value().end(),
      [&](const fansetup::DaemonControl& control) { return control.control == identity; });
  return found == controls.Value().end() || found->owned;
}

UnicodeString FanControlScene::DoctorText(const std::string& subject) const {
  std::string text;
  if (subject.empty()) return {};
  // The control's own findings, then those of the whole machine (released control, say).
  for (const std::string& about : {subject, std::string("system")})
    for (const fansetup::DoctorFinding& finding : findings_)
      if (finding.subject == about) text += (text.empty() ? "" : "\n") + DoctorLine(finding);
  return core::Utf8ToUtf16(text);
}

void FanControlScene::OpenFanSetup() { host.OpenFanSetup(); }

bool FanControlScene::FirmwareSelected() const {
  return firmwareEntry_ >= 0 && profileList->ItemIndex() == firmwareEntry_;
}

void FanControlScene::ShowFirmwareSelected() {
  // The links are the fixed profiles' (what the daemon keeps for the fan); the running point is
  // the firmware's, which the daemon does not know.
  chart->CurrentMarker().SetVisible(false);
  chart->CurrentTip().SetVisible(false);
}

void FanControlScene::ReleaseToFirmware() {
  const std::string& identity = IdentityOf(ControlIndex());
  if (identity.empty()) return;
  const core::Status released = daemon_.Release(identity);
  if (!released) {
    ShowDaemonRefusal(released.Error(), identity);
    return;
  }
  SetApplyUndoEnabled(false);
  ShowWritable();
}

void FanControlScene::ShowDaemonRefusal(const std::string& words, const std::string& control) {
  // The doctor may know more now than when the scene showed.
  if (auto findings = daemon_.Diagnose()) findings_ = std::move(findings.Value());
  std::string message = words;
  const std::string why = core::Utf16ToUtf8(DoctorText(control));
  if (!why.empty()) message += "\n\n" + why;
  platform::ShowMessageBox(std::string_view("Kelvane"), message);
  FollowAvailability(false);
  if (ControlIndex() != -1) LoadFanProfiles();
  SetApplyUndoEnabled(false);
}
