// Sections: 1. construction (the widgets themselves: FanControlSceneLayout.cpp)  2. Show, Hide,
// Refresh  3. filling the lists  4. selecting a profile  5. small operations
#include "scenes/fancontrol/FanControlScene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "scenes/SceneHost.h"
#include "gui/graphics/Image.h"
#include "gui/lists/WdgComboBox.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgCheckBox.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "gui/widgets/WidgetFactories.h"
#include "hw/FanSensor.h"
#include "hw/FindBiosItem.h"
#include "hw/TempSensor.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "platform/ProgramFolder.h"
#include "core/support/TextConversion.h"
#include "scenes/fancontrol/FanNameMatching.h"
#include "scenes/fancontrol/MotherBoardMap.h"
#include "scenes/fancontrol/ProfileCurve.h"
#include "scenes/fancontrol/WdgCoordinate.h"
#include "scenes/fancontrol/WdgIndicator.h"
#include "scenes/fancontrol/WdgTargetTempBox.h"
#include "scenes/fancontrol/WdgTempItem.h"
#include "scenes/fancontrol/WdgWightSlider.h"
#include "scenes/fancontrol/WeightRules.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/shared/PositionForm.h"
#include "scenes/shared/RenameForm.h"
#include "scenes/shared/WdgNoticePanel.h"
#include "scenes/shared/SceneTexts.h"
#include "system/NorMultiLang.h"
#include "system/ModelStoreEntry.h"

// ---------------------------------------------------------------------------------------------
// 1. construction

FanControlScene::FanControlScene(SceneHost& sceneHost, FanAssignments& fanAssignments,
                                 FanService& fanService, fansetup::FanDaemon& fanDaemon)
    : Scene(sceneHost), assignments_(fanAssignments), service_(fanService), daemon_(fanDaemon) {
  // Connecting first lets a failure be reported before any widget is built; the scene is still
  // built, just with empty lists.
  ConnectService();
  fanStopItemPresent = FindBiosItem(kFanStopItem);

  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  temperatures.Refresh();
  // One weight per temperature source. A negative sensor count gives an empty list instead of a
  // huge size.
  weights.assign(static_cast<std::size_t>(std::max(temperatures.Count(), 0)), 0);

  gs::GsWidget& root = host.Background();
  const UnicodeString boardName = host.BoardProductName();
  BuildListsAndButtons(root);
  BuildGroupButtons(root, boardName);
  BuildTemperatureList(root);
  BuildWeightBoxes(root);
  miniMap = std::make_unique<MotherBoardMap>(root, boardName);
  BuildAutoStop(root);
  BuildIndicatorAndError(root);
  BuildServiceMessage(root);
  BuildNothingToControlNotice();
  // Runs after all the Build calls because the handlers and the weight panel refer to the widgets
  // those calls create.
  ConnectEvents();

  // Only records the availability: LinkControlsAndFans runs right below anyway, so there is no
  // reason to reread the controls here.
  FollowAvailability(false);
  Application->RunShowingExceptions([this] {
    LinkControlsAndFans();
    if (!groupButtons.empty()) {
      groupButtons[0]->SetChecked(true);
      // Checking the first group and filling its fan list gives the scene an initial selection
      // before it is first shown.
      GroupClicked(0);
    }
  });
  // The convex rule is on only when the service reports a constraint type above 0.
  chart->SetConvex(service_.Connected() && service_.ConstraintType() > 0);
  // The scene starts invisible; the host calls Show to make it current.
  Hide();
}

void FanControlScene::ShowNothingToControl() {
  // A service that does not answer is the service message's to explain, not this notice's.
  const bool nothing = availability_ != FanService::Availability::NotRunning && ControlCount() == 0;
  nothingToControl_->SetVisible(shown && nothing);
  if (nothing) nothingToControl_->BringToFront();
}

FanControlScene::~FanControlScene() = default;

void FanControlScene::ConnectService() {
  // Without the service the scene still opens, with empty lists, after saying why.
  try {
    service_.Connect();
  } catch (const std::exception& error) {
    Application->ShowException(error);
  }
}

void FanControlScene::ConnectEvents() {
  for (gs::WdgRadioButton* button : groupButtons) {
    // Each button's Tag is its group index; capturing the button itself lets one lambda serve
    // every group.
    button->OnClick = [this, button](gs::GsWidget*) {
      Application->RunShowingExceptions([&] { GroupClicked(button->Tag); });
    };
  }
  fanList->OnChange = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { LoadFanProfiles(); });
  };
  profileList->OnChange = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { SelectProfile(); });
  };
  // Any edit on the chart makes Apply and Undo available; SetApplyUndoEnabled still holds Apply
  // back while the service cannot take changes.
  chart->OnChange = [this](gs::GsWidget*) { SetApplyUndoEnabled(true); };
  applyButton->OnClick = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { Apply(); });
  };
  undoButton->OnClick = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { Undo(); });
  };
  backButton->OnClick = [this](gs::GsWidget*) { Back(); };
  fanSetupButton_->OnClick = [this](gs::GsWidget*) { OpenFanSetup(); };
  recommendButton->OnClick = [this](gs::GsWidget*) { Recommend(); };
  renameButton->OnClick = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { Rename(); });
  };
  autoStopBox->OnClick = [this](gs::GsWidget*) { AutoStopClicked(); };
  for (WdgTempItem* row : tempItems) {
    const int source = row->Index();
    row->OnMouseMove = [this, source](gs::GsWidget*, TShiftState, int, int) {
      miniMap->Highlight(source);
    };
  }

  // The panel must be filled in before the connectors are made, because each WeightConnect gets
  // the panel's address.
  weightPanel.root = &host.Background();
  weightPanel.shadow = host.Shadow();
  weightPanel.tempItems = tempItems;
  weightPanel.weightBoxes = weightBoxes;
  weightPanel.indicator = indicator;
  weightPanel.remainsValue = remainsValue;
  weightPanel.onEdited = [this] { SetApplyUndoEnabled(true); };
  weightPanel.onHighlight = [this](int source) { miniMap->Highlight(source); };
  weightPanel.rowTop = [this](int row) { return tempListScroller->ShownTop(row); };
  indicator->RowLineY = [this](int row) { return tempListScroller->LineY(row); };
  // Scrolling the list moves every connector to its row and repaints the indicator lines drawn
  // from LineY.
  tempListScroller->OnScrolled = [this] {
    for (auto& connector : connectors) connector->FollowRow();
    indicator->Invalidate();
  };
  for (int k = 0; k < kConnectorCount; ++k) {
    connectors.push_back(std::make_unique<WeightConnect>(&weightPanel, k));
    weightPanel.connectors.push_back(connectors.back().get());
  }
}

void FanControlScene::LinkControlsAndFans() {
  // Rebuilt from scratch every time, so controls the daemon gained or lost while it was away are
  // picked up.
  controlFan.clear();
  std::vector<int> appliedProfiles;
  std::vector<int> fanControlIndex;
  std::vector<std::string> controlNames;
  for (int i = 0; i < ControlCount(); ++i) {
    controlNames.push_back(core::Utf16ToUtf8(service_.ControlName(i)));
  }
  dali::FanSensor& fans = dali::FanSensor::Instance();
  std::vector<std::string> fanNames;
  for (int k = 0; k < fans.Count(); ++k) fanNames.push_back(fans.Name(static_cast<unsigned>(k)));

  for (int i = 0; i < ControlCount(); ++i) {
    // controlFan holds, for each service control, the fan sensor whose name matches it. The rename
    // button uses it, hiding itself for a control whose entry is -1.
    controlFan.push_back(FindMatchingName(fanNames, controlNames[static_cast<std::size_t>(i)]));
    appliedProfiles.push_back(service_.ActiveProfile(i));
  }
  for (const std::string& fanName : fanNames)
    fanControlIndex.push_back(FindMatchingName(controlNames, fanName));
  // Hands the profile and pairing lists over for the sensor scene to read.
  assignments_.Assign(std::move(appliedProfiles), std::move(fanControlIndex));
}

// ---------------------------------------------------------------------------------------------
// 2. Show, Hide, Refresh

void FanControlScene::Show() {
  // Set first, since ShowWritable and ShowNothingToControl show their messages only while the
  // scene is shown.
  shown = true;
  for (gs::GsWidget* widget : std::initializer_list<gs::GsWidget*>{
           chart, fanList, profileList, fanNameLabel, profileNameLabel, applyButton, undoButton,
           backButton, fanSetupButton_, sensorBackground, temperatureLabel, remainsLabel,
           remainsValue, indicator}) {
    widget->SetVisible(true);
  }
  ReadDaemonView();
  for (auto* button : groupButtons) button->SetVisible(true);
  for (auto* row : tempItems) row->SetVisible(true);
  tempListScroller->Show();
  for (auto* box : weightBoxes) box->SetVisible(true);
  for (auto& connector : connectors) connector->Show();
  miniMap->Show();
  // Shows the group chosen through ShowFan or by the last click as checked; a group index outside
  // the buttons is ignored.
  if (fanGroup >= 0 && fanGroup < static_cast<int>(groupButtons.size())) {
    groupButtons[static_cast<std::size_t>(fanGroup)]->SetChecked(true);
  }
  // The list is filled just below, so a service that came back needs only its fans paired.
  const bool cameBack = FollowAvailability(false);
  Application->RunShowingExceptions([&] {
    if (cameBack) LinkControlsAndFans();
    FillFanList();
  });
  // FillFanList enables Apply and Undo, so they are turned off again: a freshly shown scene has
  // nothing to apply.
  SetApplyUndoEnabled(false);
  ShowWritable();
  ShowNothingToControl();
  // Fills the temperatures and the running point at once rather than on the next tick.
  Refresh();
}

void FanControlScene::Hide() {
  shown = false;
  // This list also holds widgets that Show leaves to SelectProfile, LoadFanProfiles and
  // ShowWritable (rename, recommend, auto-stop, notes), so none of them stays visible.
  for (gs::GsWidget* widget : std::initializer_list<gs::GsWidget*>{
           chart,           fanList,          profileList,      fanNameLabel,      profileNameLabel,
           applyButton,     undoButton,       backButton,       recommendButton,   renameButton,
           fanSetupButton_, sensorBackground, temperatureLabel, remainsLabel,      remainsValue,
           indicator,       autoStopBox,      autoStopLabel,    weightsErrorLabel, serviceMessage_,
           fanNote_}) {
    widget->SetVisible(false);
  }
  // An open drop-down list belongs to its combo.
  fanList->CloseDropDown();
  profileList->CloseDropDown();
  for (auto* button : groupButtons) button->SetVisible(false);
  for (auto* row : tempItems) row->SetVisible(false);
  tempListScroller->Hide();
  for (auto* box : weightBoxes) box->SetVisible(false);
  for (auto& connector : connectors) connector->Hide();
  miniMap->Hide();
  nothingToControl_->SetVisible(false);
}

void FanControlScene::Refresh() {
  // Passing true rereads the controls and the fan list when the service comes back while the scene
  // is current.
  FollowAvailability(true);
  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  temperatures.Refresh();
  readings.clear();
  // The sensor list may shrink when the hardware monitor goes away; rows beyond it keep their
  // value.
  const std::size_t count =
      std::min(tempItems.size(), static_cast<std::size_t>(std::max(temperatures.Count(), 0)));
  for (std::size_t i = 0; i < count; ++i) {
    const auto source = static_cast<unsigned>(i);
    readings.push_back(temperatures.Value(source));
    // Readings are in tenths of a degree: 452 shows as 45.2. A warning count above 0 flags the
    // row.
    tempItems[i]->SetValue(temperatures.Value(source) * 0.1, temperatures.Warning(source) > 0);
  }
  ShowRunningPoint();
}

void FanControlScene::ShowRunningPoint() {
  if (FirmwareSelected()) return;  // the firmware's duty is not the daemon's to tell
  const auto kind = profileList->ItemIndex() == kUserProfile ? weights::FanProfileKind::User
                                                             : weights::FanProfileKind::Fixed;
  // The user profile mixes the temperatures by the weights, and the fixed profiles use their own
  // rule. The result is the temperature fed to the service's curve.
  const int temperature = weights::FanTemperature(kind, weights, readings);
  // The tick reaches here from the refresh thread's hand-over, so a failing service is shown
  // here rather than left to whoever runs the tick.
  Application->RunShowingExceptions([&] {
    const int c = ControlIndex();
    if (!service_.Connected() || c < 0) return;
    chart->ShowCurrent(temperature, service_.CalculatedDuty(c, temperature));
  });
}

// ---------------------------------------------------------------------------------------------
// 3. filling the lists

std::vector<FanControlNames> FanControlScene::ReadControlNames() const {
  return FanControlNamesOf(service_);
}

// Only stores the choice; the next Show checks the group's button, and FillFanList uses the fan
// index.
void FanControlScene::ShowFan(int group, int fanIndex) {
  fanGroup = group;
  presetFanIndex = fanIndex;
}

void FanControlScene::GroupClicked(int group) {
  fanGroup = group;
  // A click on a group starts at its first fan.
  presetFanIndex = 0;
  FillFanList();
}

void FanControlScene::FillFanList() {
  const int previous = fanList->ItemIndex();
  fanListEntries = FanListOfGroup(fanGroup, ReadControlNames());
  gs::WdgListItems& items = fanList->Items();
  items.Clear();
  for (const FanListEntry& entry : fanListEntries) items.Add(entry.displayName);
  const int count = items.Count();
  // A preset beyond the list keeps the fan that was selected when it is still listed.
  int selected = 0;
  if (presetFanIndex != 0 && presetFanIndex < count) {
    selected = presetFanIndex;
  } else if (presetFanIndex != 0 && previous >= 0 && previous < count) {
    selected = previous;
  }
  // Selecting fires the list's change event, which loads the fan's profiles once.
  fanList->SetItemIndex(count > 0 ? selected : -1);
  SetApplyUndoEnabled(true);
}

void FanControlScene::LoadFanProfiles() {
  // Connectors from the previous fan are dropped before its profiles are replaced.
  UnlinkConnectors();
  profileList->Items().Clear();
  const int c = ControlIndex();
  // A list with one fan has nothing to choose, so it is disabled.
  fanList->SetEnabled(fanList->Items().Count() > 1);
  if (!service_.Connected() || c < 0) {
    profileList->SetItemIndex(-1);
    renameButton->SetVisible(false);
    return;
  }
  const int profileCount = service_.ProfileCount(c);
  for (int i = 0; i < profileCount; ++i) {
    const UnicodeString key = service_.ProfileName(c, i);
    profileList->Items().Add(TranslatedText(core::Utf16ToUtf8(key).c_str()));
  }
  // Fan-Off is appended right after the service's profiles, which LoadCurve relies on when it
  // finds an index beyond ProfileCount.
  if (fanGroup == kAssistantFanGroup && fanStopItemPresent) profileList->Items().Add(u"Fan-Off");
  // Where the daemon drives the fans, the firmware may have the fan instead.
  firmwareEntry_ = -1;
  const std::string& identity = IdentityOf(c);
  if (!identity.empty()) {
    // The firmware entry, when there is one, is always last, and its index is kept so it can be
    // told apart from the profiles.
    firmwareEntry_ = profileList->Items().Count();
    profileList->Items().Add(TranslatedText("ProfileFirmware"));
  }

  chart->SetMinimalDuty(service_.MinimalDuty(c));
  const std::vector<unsigned long> stored = service_.Weights(c);
  std::fill(weights.begin(), weights.end(), 0);
  // The service may know more sources than the sensor model lists; those cannot be shown.
  std::copy_n(stored.begin(), std::min(stored.size(), weights.size()), weights.begin());

  const int startup = service_.ActiveProfile(c);
  const bool fanOffListed = fanGroup == kAssistantFanGroup && fanStopItemPresent;
  int selected =
      startup == kUserProfile && fanOffListed && ReadFanOffSelected(c) ? kFanOffProfile : startup;
  // When the daemon does not drive the fan, the firmware entry is selected whatever profile is
  // active.
  if (firmwareEntry_ >= 0 && !DrivenByDaemon(identity)) selected = firmwareEntry_;
  // Setting the index fires the profile list's change event, which runs SelectProfile. An index
  // past the list selects nothing.
  profileList->SetItemIndex(selected < profileList->Items().Count() ? selected : -1);

  if (c < static_cast<int>(controlFan.size())) {
    renameButton->SetVisible(controlFan[static_cast<std::size_t>(c)] != -1);
  }
}

// ---------------------------------------------------------------------------------------------
// 4. selecting a profile

void FanControlScene::SelectProfile() {
  // Auto-stop and the stop segment are reset first; only the user branch and Fan-Off turn them
  // back on.
  autoStopBox->SetVisible(false);
  autoStopLabel->SetVisible(false);
  chart->SetStopSegment(false);
  LoadCurve();
  const int p = profileList->ItemIndex();
  if (p == kUserProfile) {
    // The stored weights alone: a link left from a fixed profile would count as a user weight.
    UnlinkConnectors();
    // Only the user profile lets the connectors be edited; they get their links back from the
    // stored weights.
    for (auto& connector : connectors) connector->SetEnabled(true);
    const auto links = weights::LinksFromWeights(weights);
    for (std::size_t k = 0; k < links.size() && k < connectors.size(); ++k) {
      connectors[k]->Link(links[k].source, links[k].weight);
    }
    recommendButton->SetVisible(true);
    // FanStopSupported gives false for group 0, so that group never shows the auto-stop box.
    if (FanStopSupported(fanGroup)) {
      autoStopBox->SetChecked(ReadStopSetting(ControlIndex()));
      chart->SetStopSegment(autoStopBox->IsChecked());
      autoStopBox->SetVisible(true);
      autoStopLabel->SetVisible(true);
    }
  } else {
    // Fixed profiles follow what the service keeps for the fan (the daemon's default is the
    // CPU's temperature), else temperature source 0 alone; the user cannot change that here.
    for (auto& connector : connectors) {
      connector->Unlink();
      connector->SetEnabled(false);
    }
    const auto links = weights::LinksFromWeights(weights);
    for (std::size_t k = 0; k < links.size() && k < connectors.size(); ++k)
      connectors[k]->Link(links[k].source, links[k].weight);
    // With no stored weight, source 0 is linked at full weight so the fixed profile still shows
    // what it follows.
    if (links.empty() && !tempItems.empty()) connectors[0]->Link(0, weights::kFullWeight);
    recommendButton->SetVisible(false);
    if (p == kFanOffProfile && !FirmwareSelected()) chart->SetStopSegment(true);
  }
  SetApplyUndoEnabled(true);
  ShowWritable();
  // The running point is the daemon's view, so it is not drawn while the firmware has the fan.
  if (FirmwareSelected()) {
    ShowFirmwareSelected();
    return;
  }
  // The mark belongs to the fan and profile now selected, not to the last tick's.
  if (!readings.empty()) ShowRunningPoint();
}

void FanControlScene::LoadCurve() {
  const int c = ControlIndex();
  // With the firmware driving the fan, the chart shows the profile the daemon keeps for it, fixed.
  const bool firmware = FirmwareSelected();
  // The firmware entry is not a service profile, so the profile the daemon has active for the
  // control is used instead.
  const int p = firmware && c >= 0 ? service_.ActiveProfile(c) : profileList->ItemIndex();
  if (p < 0 || c < 0 || !service_.Connected()) return;
  // The last group button is the one ChartModeFor may give the full-duty mode.
  const bool lastGroup = fanGroup == static_cast<int>(groupButtons.size()) - 1;
  chart->SetMode(firmware ? kChartPreset : ChartModeFor(p, lastGroup, host.GetModelName()));
  std::vector<CurvePoint> points;
  // An index beyond the service's profiles can only be the Fan-Off entry: it gets the Fan-Off
  // points and the auto-stop box is ticked.
  if (p < service_.ProfileCount(c)) {
    points = VisibleCurvePoints(service_.ProfileCurve(c, p));
  } else {
    points = FanOffPoints();
    autoStopBox->SetChecked(true);
  }
  chart->SetPoints(points);
}

// ---------------------------------------------------------------------------------------------
// 5. small operations

int FanControlScene::ControlCount() const {
  // Reports no controls without a connection instead of asking the service.
  return service_.Connected() ? service_.ControlCount() : 0;
}

int FanControlScene::ControlIndex() const {
  const int selected = fanList->ItemIndex();
  if (selected < 0 || selected >= static_cast<int>(fanListEntries.size())) return -1;
  // Rows of the fan list map to service controls through fanListEntries; with nothing selected the
  // result is -1.
  return fanListEntries[static_cast<std::size_t>(selected)].control;
}

// Needs the firmware's fan-stop item, and never applies to 0.
bool FanControlScene::FanStopSupported(int n) const { return n != 0 && fanStopItemPresent; }

bool FanControlScene::ReadStopSetting(int control) const {
  return FanStopSupported(control) && registry.ReadStopSetting(control);
}

bool FanControlScene::ReadFanOffSelected(int control) const {
  return registry.ReadFanOffSelected(control);
}

void FanControlScene::SetApplyUndoEnabled(bool enabled) {
  // Apply also needs the service to accept changes; Undo only needs something to undo.
  applyButton->SetEnabled(enabled && availability_ == FanService::Availability::Changeable);
  undoButton->SetEnabled(enabled);
}

bool FanControlScene::FollowAvailability(bool rereadControls) {
  FanService::Availability now = FanService::Availability::NotRunning;
  // A service that does not answer counts as NotRunning.
  try {
    now = service_.CurrentAvailability();
  } catch (const platform::EOleError&) {
    // A service that does not answer cannot take changes either; asked again on the next tick.
  }
  // Returns early when nothing changed, so the widgets are left as they are. The return value is
  // true only on a change into Changeable.
  if (now == availability_) return false;
  const bool cameBack = now == FanService::Availability::Changeable;
  availability_ = now;
  if (cameBack && rereadControls) {
    // The daemon may have come back with other outputs.
    Application->RunShowingExceptions([this] {
      LinkControlsAndFans();
      FillFanList();
    });
    // Lists were refilled from the service, so there is nothing to apply.
    SetApplyUndoEnabled(false);
  }
  ShowWritable();
  ShowNothingToControl();
  return cameBack;
}

void FanControlScene::ShowWritable() {
  const bool writable = availability_ == FanService::Availability::Changeable;
  if (!writable) {
    serviceMessage_->SetCaption(TranslatedText(availability_ == FanService::Availability::NotAllowed
                                                   ? "FanServiceNotAllowed"
                                                   : "FanServiceNotRunning"));
  }
  serviceMessage_->SetVisible(shown && !writable);
  UnicodeString note;
  // The note is worked out only when changes are possible and a fan is selected; otherwise it
  // stays empty and is hidden.
  if (const int c = ControlIndex(); writable && c >= 0) {
    // Why the daemon cannot drive this fan comes first; then who drives it.
    note = DoctorText(IdentityOf(c));
    if (note.empty() && FirmwareSelected()) note = TranslatedText("FirmwareDrivesFan");
  }
  fanNote_->SetCaption(note);
  fanNote_->SetVisible(shown && !note.empty());
  for (gs::GsWidget* widget :
       std::initializer_list<gs::GsWidget*>{renameButton, recommendButton, autoStopBox, chart}) {
    widget->SetEnabled(writable);
  }
  if (writable) return;
  applyButton->SetEnabled(false);
  // The connectors are turned back on only by SelectProfile, and only for the user profile.
  for (auto& connector : connectors) connector->SetEnabled(false);
}

void FanControlScene::ShowRefusal(const platform::EOleError& error) {
  platform::ShowMessageBox(std::string_view("Kelvane"), FanService::CauseOf(error));
  // The refusal may mean the service's state changed, so availability is checked again before
  // reloading.
  FollowAvailability(false);
  // What the service holds now, not what was refused.
  Application->RunShowingExceptions([this] {
    // Reloading the profiles fires the profile list's change event, so the chart and links go back
    // to what the service holds.
    if (ControlIndex() != -1) LoadFanProfiles();
  });
  SetApplyUndoEnabled(false);
}

void FanControlScene::UnlinkConnectors() {
  for (auto& connector : connectors) connector->Unlink();
}
