// The fan control scene: the user picks a fan (by group and fan list), one of its profiles, sees
// the profile's curve on the chart, edits the user profile's curve, thermal weights and fan stop,
// and applies, undoes, recommends or renames. While shown it marks on the chart where the fan
// runs now. Every fan setting lives in the fan control service; the scene keeps only the
// service's Controls collection and the weights of the fan being edited.
//
// Sections of FanControlScene.cpp: construction, Show/Hide/Refresh, filling the lists, selecting
// a profile. The action handlers (Apply, Undo, Back, Recommend, AutoStop, Rename) are in
// FanControlSceneActions.cpp; what the scene asks of the daemon itself (the "Firmware" entry that
// hands a fan back, the doctor's words, the fan setup's entry) in FanControlSceneDaemon.cpp.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "scenes/Scene.h"
#include "scenes/fancontrol/FanControlRegistry.h"
#include "scenes/shared/FanGroups.h"
#include "scenes/fancontrol/TempListScroller.h"
#include "scenes/fancontrol/WeightConnect.h"
#include "scenes/shared/FanService.h"
#include "system/fansetup/FanDaemon.h"

namespace gs {
class GsWidget;
class WdgButton;
class WdgCheckBox;
class WdgComboBox;
class WdgImage;
class WdgLabel;
class WdgRadioButton;
}  // namespace gs
class FanAssignments;
class MotherBoardMap;
namespace fansetup {
class FanDaemon;
}
class TPositionForm;
class TRenameForm;
class WdgCoordinate;
class WdgIndicator;
class WdgNoticePanel;
class WdgTargetTempBox;
class WdgTempItem;

class FanControlScene : public Scene {
 public:
  // The firmware item whose presence says the board stops fans below their curve.
  static constexpr unsigned kFanStopItem = 0x04070025;

  // Connects `service`; when it cannot be reached the scene says why and opens with empty lists.
  // When the service is not running or this user may not change fans, the scene says so over
  // the chart and shows the curves read-only; it picks the service up again when it is back.
  // The scene fills `assignments` and records in it every profile it applies.
  FanControlScene(SceneHost& host, FanAssignments& assignments, FanService& service,
                  fansetup::FanDaemon& daemon);
  ~FanControlScene() override;

  void Show() override;
  void Hide() override;
  // Reads the temperatures and marks where the selected fan runs now.
  void Refresh() override;

  bool IsShown() const { return shown; }

  // Shows fan group `group` (0 CPU, 1 chassis, 2 assistant) with entry `fanIndex` of its fan
  // list selected (a sensor level's "Setting").
  void ShowFan(int group, int fanIndex);
  int FanGroup() const { return fanGroup; }
  int PresetFanIndex() const { return presetFanIndex; }

  // --- filling and selecting (also run by the widgets' events)
  void FillFanList();
  void LoadFanProfiles();
  void SelectProfile();
  void LoadCurve();
  // The service control of the selected fan; -1 when the fan list is empty.
  int ControlIndex() const;
  // False for n = 0, else whether the board has the fan stop item.
  bool FanStopSupported(int n) const;
  bool ReadStopSetting(int control) const;
  bool ReadFanOffSelected(int control) const;

  // --- actions
  void GroupClicked(int group);
  void Apply();
  void Undo();
  void Back();
  void Recommend();
  void AutoStopClicked();
  void Rename();

  // --- the daemon's own parts
  // The profile list's "Firmware" entry (listed when the daemon drives the fans): applying it
  // hands the fan back to the firmware. -1 when the list has none.
  int FirmwareEntry() const { return firmwareEntry_; }
  bool FirmwareSelected() const;
  // Hands the selected fan back to the firmware (Apply on the "Firmware" entry).
  void ReleaseToFirmware();
  void OpenFanSetup();

  // --- for tests and tools
  WdgCoordinate& Chart() const { return *chart; }
  gs::WdgButton& FanSetupButton() const { return *fanSetupButton_; }
  // The notice shown instead of an empty scene when there is no fan to control.
  WdgNoticePanel* NothingToControlNotice() const { return nothingToControl_; }
  gs::WdgComboBox& FanList() const { return *fanList; }
  gs::WdgComboBox& ProfileList() const { return *profileList; }
  gs::WdgButton& ApplyButton() const { return *applyButton; }
  gs::WdgButton& UndoButton() const { return *undoButton; }
  gs::WdgButton& BackButton() const { return *backButton; }
  gs::WdgButton& RenameButton() const { return *renameButton; }
  gs::WdgButton& RecommendButton() const { return *recommendButton; }
  gs::WdgCheckBox& AutoStopBox() const { return *autoStopBox; }
  gs::WdgLabel& WeightsErrorLabel() const { return *weightsErrorLabel; }
  gs::WdgLabel& RemainsValue() const { return *remainsValue; }
  gs::WdgLabel& ServiceMessage() const { return *serviceMessage_; }
  // Who drives the selected fan, or why the daemon cannot: shown while fans can be changed.
  gs::WdgLabel& FanNote() const { return *fanNote_; }
  FanService::Availability ServiceAvailability() const { return availability_; }
  const std::vector<gs::WdgRadioButton*>& GroupButtons() const { return groupButtons; }
  const std::vector<WdgTempItem*>& TempItems() const { return tempItems; }
  WeightConnect& Connector(int index) const {
    return *connectors.at(static_cast<std::size_t>(index));
  }
  MotherBoardMap& MiniMap() const { return *miniMap; }
  const std::vector<unsigned long>& Weights() const { return weights; }
  const std::vector<int>& ControlFan() const { return controlFan; }
  // The dialogs Rename opens: the program's, else the scene's own.
  TRenameForm& RenameDialog();
  TPositionForm& PositionDialog();
  // The fan list's entries with the service control each one stands for.
  const std::vector<FanListEntry>& FanListEntries() const { return fanListEntries; }

 private:
  static constexpr int kConnectorCount = 3;  // weighted temperature sources per fan
  // Construction, in drawing order.
  void ConnectService();
  void BuildListsAndButtons(gs::GsWidget& root);
  void BuildGroupButtons(gs::GsWidget& root, const UnicodeString& boardName);
  void BuildTemperatureList(gs::GsWidget& root);
  void BuildWeightBoxes(gs::GsWidget& root);
  void BuildAutoStop(gs::GsWidget& root);
  void BuildIndicatorAndError(gs::GsWidget& root);
  void BuildServiceMessage(gs::GsWidget& root);
  void ConnectEvents();
  void LinkControlsAndFans();

  int ControlCount() const;
  // Says why the scene is empty when there is no fan output to control.
  void BuildNothingToControlNotice();
  // Shows the notice while the scene is shown and the service answers with no controls.
  void ShowNothingToControl();
  // Marks on the chart where the selected fan runs at the last temperatures read.
  void ShowRunningPoint();
  void SetApplyUndoEnabled(bool enabled);
  // Reads whether fans can be changed now; true when the service has just come back, whose
  // controls are read again here when `rereadControls`.
  bool FollowAvailability(bool rereadControls);
  // The message and the writing controls (Apply, Rename, Recommend, the weights, the chart and
  // "AutoStop") as the availability says.
  void ShowWritable();
  // One message with the service's words, then what the service holds now.
  void ShowRefusal(const platform::EOleError& error);
  void UnlinkConnectors();
  // The daemon's view, read when the scene shows: the identity of each control and the doctor's
  // findings; nothing when the daemon does not answer the service.
  void ReadDaemonView();
  const std::string& IdentityOf(int control) const;
  // Whether the daemon drives the control now (false: its firmware does); true without a daemon.
  bool DrivenByDaemon(const std::string& identity) const;
  // The doctor's findings about control `subject` and about the whole machine, one a line ("what
  // is wrong: what to do").
  UnicodeString DoctorText(const std::string& subject) const;
  // The firmware's curve is its own: the chart shows the daemon's profile, locked, without the
  // running point.
  void ShowFirmwareSelected();
  // A change the daemon refused: its words and the doctor's for that control.
  void ShowDaemonRefusal(const std::string& words, const std::string& control);
  // The weights per temperature source as the connectors link them now.
  std::vector<unsigned long> CollectWeights() const;
  unsigned long WeightSum() const;
  std::vector<FanControlNames> ReadControlNames() const;
  void ReplaceSelectedFanName(const UnicodeString& name);

  WdgCoordinate* chart = nullptr;  // widgets: children of the director's background
  gs::WdgComboBox* fanList = nullptr;
  gs::WdgComboBox* profileList = nullptr;
  gs::WdgLabel* fanNameLabel = nullptr;
  gs::WdgLabel* profileNameLabel = nullptr;
  gs::WdgButton* applyButton = nullptr;
  gs::WdgButton* undoButton = nullptr;
  gs::WdgButton* backButton = nullptr;
  gs::WdgButton* renameButton = nullptr;
  gs::WdgButton* recommendButton = nullptr;
  gs::WdgImage* sensorBackground = nullptr;
  gs::WdgLabel* temperatureLabel = nullptr;
  std::vector<WdgTempItem*> tempItems;
  std::unique_ptr<TempListScroller> tempListScroller;  // scrolls tempItems when they overflow
  std::vector<gs::WdgRadioButton*> groupButtons;
  std::vector<WdgTargetTempBox*> weightBoxes;
  std::vector<unsigned long> weights;  // percent per temperature source of the fan being edited
  std::vector<int> readings;           // the temperature sources at the last Refresh, tenths
  gs::WdgLabel* remainsLabel = nullptr;
  gs::WdgLabel* remainsValue = nullptr;
  WeightPanel weightPanel;
  std::vector<std::unique_ptr<WeightConnect>> connectors;
  WdgIndicator* indicator = nullptr;
  WdgNoticePanel* nothingToControl_ = nullptr;
  gs::WdgLabel* weightsErrorLabel = nullptr;
  std::unique_ptr<MotherBoardMap> miniMap;
  gs::WdgCheckBox* autoStopBox = nullptr;
  gs::WdgLabel* autoStopLabel = nullptr;
  gs::WdgLabel* serviceMessage_ = nullptr;  // why fans cannot be changed now; hidden when they can
  gs::WdgLabel* fanNote_ = nullptr;
  UnicodeString nothingToControlText_;  // the notice's own words, before the doctor's
  gs::WdgButton* fanSetupButton_ = nullptr;
  int firmwareEntry_ = -1;
  std::vector<std::string> identities_;            // per control; empty without a daemon
  std::vector<fansetup::DoctorFinding> findings_;  // as the daemon's doctor said last
  FanService::Availability availability_ = FanService::Availability::Changeable;
  int fanGroup = 0;              // 0 CPU, 1 chassis, 2 assistant
  int presetFanIndex = 0;        // entry of the fan list to select the next time it is filled
  FanAssignments& assignments_;  // the host's
  FanService& service_;          // the host's
  fansetup::FanDaemon& daemon_;  // the host's
  std::vector<int> controlFan;   // per control: the fan sensor of the same name, or -1
  std::vector<FanListEntry> fanListEntries;
  bool fanStopItemPresent = false;
  FanControlRegistry registry;
  std::unique_ptr<TRenameForm> ownRenameDialog;
  std::unique_ptr<TPositionForm> ownPositionDialog;
  bool shown = false;
};
