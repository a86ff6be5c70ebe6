// The fan control scene's action handlers: Apply, Undo, Back, Recommend, AutoStop and Rename.
#include <numeric>

#include "scenes/SceneHost.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgLabel.h"
#include "hw/FanSensor.h"
#include "platform/MessageBox.h"
#include "core/support/TextConversion.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/fancontrol/FanControlScene.h"
#include "scenes/shared/FanNameDialogs.h"
#include "scenes/fancontrol/FanProfileApplier.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/RecommendPresets.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WeightRules.h"
#include "scenes/shared/PositionForm.h"
#include "scenes/shared/RenameForm.h"

// Builds the weights to save from the linked connectors only, an unlinked connector adding
// nothing; the result is sized to the number of temperature sources held in weights.
std::vector<unsigned long> FanControlScene::CollectWeights() const {
  std::vector<weights::WeightLink> links;
  for (const auto& connector : connectors) {
    if (connector->IsLinked()) links.push_back({connector->Source(), connector->Weight()});
  }
  return weights::WeightsFromLinks(links, weights.size());
}

// Adds every connector's weight, linked or not, with a negative weight counted as zero; e.g. 60,
// -1 and 40 give 100.
unsigned long FanControlScene::WeightSum() const {
  unsigned long sum = 0;
  for (const auto& connector : connectors)
    sum += static_cast<unsigned long>(std::max(connector->Weight(), 0));
  return sum;
}

void FanControlScene::Apply() {
  // Without a service connection nothing is sent and the buttons stay as they are.
  if (!service_.Connected()) return;
  // The "Firmware" entry is not sent as a service profile: it takes its own path and skips the
  // request below.
  if (FirmwareSelected()) {
    ReleaseToFirmware();
    return;
  }
  const int c = ControlIndex();
  const int p = profileList->ItemIndex();
  ApplyRequest request;
  request.control = c;
  request.profile = p;
  request.assistantFan = fanGroup == kAssistantFanGroup;
  request.fanStopSupported = FanStopSupported(fanGroup);
  request.autoStop = autoStopBox->IsChecked();
  request.weightSum = WeightSum();
  request.points = chart->PointsForSaving();
  request.weights = CollectWeights();

  // Set here because the applier runs inside the try; an exception returns before result is read.
  ApplyResult result{ApplyOutcome::NothingToApply, -1, {}};
  try {
    result = FanProfileApplier(service_, registry).Apply(request);
  } catch (const platform::EOleError& error) {
    // An output the daemon cannot drive: its doctor says why.
    if (const UnicodeString why = DoctorText(IdentityOf(c)); !why.empty()) {
      // When the doctor has findings for this control, the daemon's refusal with those findings
      // replaces the service's plain message.
      ShowDaemonRefusal(FanService::CauseOf(error), IdentityOf(c));
      return;
    }
    ShowRefusal(error);
    return;
  }
  // Refused weights return before Apply and Undo are disabled, so the user can correct the links
  // and apply again.
  if (result.outcome == ApplyOutcome::WeightsRefused) {
    weightsErrorLabel->SetVisible(true);
    return;
  }
  weightsErrorLabel->SetVisible(false);
  // A fixed profile on the CPU fan or the first chassis fan keeps the service's weights; so does
  // the scene, or the user profile would come back with the fixed profile's single link.
  if (result.outcome == ApplyOutcome::Applied && FanProfileApplier::WritesWeights(request))
    weights = request.weights;
  // Only an Applied outcome is recorded; any other outcome that gets here still disables Apply and
  // Undo.
  if (result.outcome == ApplyOutcome::Applied) assignments_.RecordApplied(c, result.appliedProfile);
  SetApplyUndoEnabled(false);
  // A non-empty switchesProblem means the curve took effect but the stop switches were not stored,
  // so the box is read back from storage.
  if (!result.switchesProblem.empty()) {
    // The fan runs what was applied; the box shows the switch as it is stored.
    autoStopBox->SetChecked(ReadStopSetting(c));
    platform::ShowMessageBox(std::string_view("Kelvane"),
                             "The fan runs the applied profile, but its \"Fan Stop\" and "
                             "\"Fan-Off\" settings could not be saved: " +
                                 result.switchesProblem);
  }
}

void FanControlScene::Undo() {
  // Reloading the profiles from the service discards the unsaved edits; with an empty fan list
  // there is nothing to reload.
  if (ControlIndex() != -1) LoadFanProfiles();
  SetApplyUndoEnabled(false);
}

void FanControlScene::Back() { host.ShowSensors(); }

void FanControlScene::Recommend() {
  // Links are cleared first, so a board without a preset ends with no weights and the curve
  // unchanged.
  UnlinkConnectors();
  const std::optional<RecommendPreset> preset =
      FindRecommendPreset(host.GetModelName(), fanGroup, fanList->ItemIndex());
  // Boards without a recommendation for this fan keep the curve; the weights start empty.
  if (preset) {
    for (std::size_t k = 0; k < preset->links.size() && k < connectors.size(); ++k) {
      const weights::WeightLink& link = preset->links[k];
      // A link to a source beyond the temperature list is skipped, and links past the connector
      // count are dropped.
      if (link.source < static_cast<int>(tempItems.size()))
        connectors[k]->Link(link.source, link.weight);
    }
    // A two-point preset leaves the chart's third point as it was.
    std::vector<CurvePoint> points = chart->Points();
    // Preset points replace the chart's points by position and extend the list when longer; e.g.
    // two preset points over three chart points replace points 0 and 1 and keep point 2.
    for (std::size_t i = 0; i < preset->points.size(); ++i) {
      if (i < points.size()) {
        points[i] = preset->points[i];
      } else {
        points.push_back(preset->points[i]);
      }
    }
    chart->SetPoints(points);
  }
  SetApplyUndoEnabled(true);
}

void FanControlScene::AutoStopClicked() {
  // Only the chart changes here; the switch is stored when Apply sends request.autoStop.
  chart->SetStopSegment(autoStopBox->IsChecked());
  SetApplyUndoEnabled(true);
}

void FanControlScene::Rename() {
  const int c = ControlIndex();
  if (!service_.Connected() || c < 0) return;
  // Chassis fans offer the standard position names.
  TRenameForm& dialog = fanGroup == kChassisFanGroup ? PositionDialog() : RenameDialog();
  dialog.FanName = service_.DisplayName(c);
  if (dialog.ShowModal() != mrOk) return;

  const UnicodeString name = dialog.FanName;
  try {
    service_.SetDisplayName(c, name);
  } catch (const platform::EOleError& error) {
    ShowRefusal(error);
    return;
  }
  // A control outside controlFan or without a sensor of its name (-1) renames only the service
  // entry and the list.
  const int fan =
      c < static_cast<int>(controlFan.size()) ? controlFan[static_cast<std::size_t>(c)] : -1;
  if (fan >= 0)
    dali::FanSensor::Instance().SetName(static_cast<unsigned>(fan), core::Utf16ToUtf8(name));
  ReplaceSelectedFanName(name);
  if (fan >= 0) host.FanRenamed(fan);
}

// A registered dialog wins; otherwise the scene makes its own on first use and reuses it
// afterwards.
TRenameForm& FanControlScene::RenameDialog() {
  if (TRenameForm* dialog = RegisteredRenameDialog()) return *dialog;
  if (!ownRenameDialog) ownRenameDialog = std::make_unique<TRenameForm>(host.Window());
  return *ownRenameDialog;
}

TPositionForm& FanControlScene::PositionDialog() {
  if (TPositionForm* dialog = RegisteredPositionDialog()) return *dialog;
  if (!ownPositionDialog) ownPositionDialog = std::make_unique<TPositionForm>(host.Window());
  return *ownPositionDialog;
}

void FanControlScene::ReplaceSelectedFanName(const UnicodeString& name) {
  const int selected = fanList->ItemIndex();
  // Without a valid selection nothing is renamed.
  if (selected < 0 || selected >= fanList->Items().Count()) return;
  gs::WdgListItems renamed;
  for (int i = 0; i < fanList->Items().Count(); ++i) {
    renamed.Add(i == selected ? name : fanList->Items().Get(i));
  }
  // Assigning keeps the selection, as the list's length does not change.
  fanList->Items().Assign(renamed);
  // Keeps fanListEntries in step with the list's items, which share the same index.
  fanListEntries[static_cast<std::size_t>(selected)].displayName = name;
  fanList->Invalidate();
}
