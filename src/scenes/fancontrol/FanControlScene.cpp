// Sections: 1. helpers  2. construction  3. Show, Hide, Refresh  4. filling the lists
// 5. selecting a profile  6. small operations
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
#include "system/NorMultiLang.h"
#include "system/ModelStoreEntry.h"

// ---------------------------------------------------------------------------------------------
// 1. helpers

namespace {

constexpr int kConnectorCount = 3;

// Colours are 0x00BBGGRR.
constexpr TColor kButtonText = 0xCCCCCC;          // #CCCCCC
constexpr TColor kButtonHoveredText = 0xFECB4B;   // #4BCBFE
constexpr TColor kButtonDisabledText = 0x484848;  // #484848
constexpr TColor kButtonPressedText = 0xD99832;   // #3298D9
constexpr TColor kGroupCheckedText = 0xFECB4B;    // #4BCBFE
constexpr TColor kTemperatureCaption = 0xF9FFFB;  // #FBFFF9
constexpr TColor kRemainsCaption = 0xCECECE;      // #CECECE
constexpr TColor kRemainsText = 0xFFD0B1;         // #B1D0FF
constexpr TColor kServiceMessageText = 0x3CB4FF;  // #FFB43C, the skin's warning amber

UnicodeString Translated(const char* key) {
  return core::Utf8ToUtf16(gs::NorMultiLang::Instance().Translate(key, false));
}

void SetFont(TFont& font, const char* name, int pixels, TColor color) {
  font.SetName(name);
  font.SetHeight(-pixels);
  font.SetColor(color);
}

gs::WdgLabel* CreateLabel(gs::GsWidget& root, const UnicodeString& caption, int pixels,
                          TColor color) {
  auto* label = new gs::WdgLabel();
  label->SetParent(&root);
  SetFont(label->TextEffect().Font(), "Verdana", pixels, color);
  label->SetCaption(caption);
  return label;
}

// Apply, Undo, Back, Recommend and Rename share one skin.
gs::WdgButton* CreateActionButton(gs::GsWidget& root, const char* key, int left, int top,
                                  int pixels) {
  gs::WdgButton* button = gs::CreateButton({u"button\\button01_n.png", u"button\\button01_d.png",
                                            u"button\\button01_o.png", u"button\\button01_un.png"});
  button->SetParent(&root);
  button->SetLeft(left);
  button->SetTop(top);
  button->SetCaption(Translated(key));
  auto& effects = button->TextEffect();
  SetFont(effects.Raised().Font(), "Verdana", pixels, kButtonText);
  effects.Hovered().Font().SetColor(kButtonHoveredText);
  effects.Disabled().Font().SetColor(kButtonDisabledText);
  effects.Sunken().Font().SetColor(kButtonPressedText);
  effects.Sunken().SetOffsetX(1);
  effects.Sunken().SetOffsetY(1);
  button->SetVisible(false);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// 2. construction

FanControlScene::FanControlScene(SceneHost& sceneHost, FanAssignments& fanAssignments,
                                 FanService& fanService)
    : Scene(sceneHost), assignments_(fanAssignments), service_(fanService) {
  ConnectService();
  fanStopItemPresent = FindBiosItem(kFanStopItem);

  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  temperatures.Refresh();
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
  ConnectEvents();

  FollowAvailability(false);
  Application->RunShowingExceptions([this] {
    LinkControlsAndFans();
    if (!groupButtons.empty()) {
      groupButtons[0]->SetChecked(true);
      GroupClicked(0);
    }
  });
  chart->SetConvex(service_.Connected() && service_.ConstraintType() > 0);
  Hide();
}

void FanControlScene::BuildNothingToControlNotice() {
  nothingToControl_ = new WdgNoticePanel(
      u"Nothing to control",
      u"No pwm outputs found: none of this machine's sensor chips offers a fan output that "
      u"Kelvane may drive, so there is no fan curve to edit.\n"
      u"\n"
      u"Fans on the board's headers are driven by its Super I/O chip: load its driver (run "
      u"\"sudo sensors-detect\" to learn which one) and start Kelvane again. Some boards keep "
      u"their fans under the firmware's control and offer no outputs at all; their fans then "
      u"follow the firmware's own settings.");
  nothingToControl_->SetParent(&host.Background());
  // Centred over the chart, the weights and the group buttons (x 20 to 530, y 100 to 470).
  nothingToControl_->SetLeft(275 - nothingToControl_->Width() / 2);
  nothingToControl_->SetTop(285 - nothingToControl_->Height() / 2);
  nothingToControl_->SetVisible(false);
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

void FanControlScene::BuildListsAndButtons(gs::GsWidget& root) {
  chart = new WdgCoordinate();
  chart->SetParent(&root);
  chart->SetLeft(20);
  chart->SetTop(105);

  fanList = new gs::WdgComboBox();
  fanList->SetParent(&root);
  fanList->SetLeft(63);
  fanList->SetTop(72);
  profileList = new gs::WdgComboBox();
  profileList->SetParent(&root);
  profileList->SetLeft(225);
  profileList->SetTop(72);

  fanNameLabel = CreateLabel(root, Translated("Fan Name:"), 11, clWhite);
  fanNameLabel->SetBounds(63, 52, 180, 20);
  profileNameLabel = CreateLabel(root, Translated("Profile Name:"), 11, clWhite);
  profileNameLabel->SetBounds(225, 52, 150, 20);

  applyButton = CreateActionButton(root, "Apply", 360, 490, 13);
  undoButton = CreateActionButton(root, "Undo", 260, 490, 13);
  backButton = CreateActionButton(root, "Back", 460, 490, 13);
  recommendButton = CreateActionButton(root, "Recommend", 387, 340, 11);
  renameButton = CreateActionButton(root, "Rename", 160, 490, 13);
}

void FanControlScene::BuildGroupButtons(gs::GsWidget& root, const UnicodeString& boardName) {
  static const char16_t* const kCaptions[] = {u"CPU", u"CHA", u"ASST"};
  int count = 1;  // a board the model store does not list
  ReadModelStoreEntry(platform::ProgramFolderWide() + u"ModelStore.xml", boardName,
                      [&](const XMLParse& store) { count = store.GetIntegerValue(u"FanControl"); });
  // There are captions for three groups, and the service's controls fall into three.
  count = std::clamp(count, 0, 3);
  for (int i = 0; i < count; ++i) {
    gs::WdgRadioButton* button = gs::CreateRadioButton(
        {u"fan_control\\fan_icon\\fan_n.png", u"fan_control\\fan_icon\\fan_o.png",
         u"fan_control\\fan_icon\\fan_d.png", u"fan_control\\fan_icon\\fan_d.png"},
        1);
    button->SetParent(&root);
    button->SetLeft(65 + 69 * i);
    button->SetTop(395);
    button->SetCaption(kCaptions[i]);
    SetFont(button->TextEffect().Unchecked().Raised().Font(), "Verdana", 13, clWhite);
    button->TextEffect().Checked().Raised().Font().SetColor(kGroupCheckedText);
    button->TextEffect().Checked().Hovered().Font().SetColor(kGroupCheckedText);
    button->TextMargins().SetTop(21);
    button->Tag = i;
    groupButtons.push_back(button);
  }
}

void FanControlScene::BuildTemperatureList(gs::GsWidget& root) {
  sensorBackground = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + u"fan_control\\sensor_bg001.png",
                sensorBackground->Picture());
  sensorBackground->SetParent(&root);
  sensorBackground->SetLeft(root.Width() - sensorBackground->Width() - 40);
  sensorBackground->SetTop(42);
  sensorBackground->SendToBack();

  temperatureLabel = CreateLabel(root, Translated("Temperature"), 13, kTemperatureCaption);
  temperatureLabel->SetAlignment(taCenter);
  temperatureLabel->SetLayout(tlCenter);
  temperatureLabel->SetBounds(569, 51, 258, 30);

  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  for (std::size_t i = 0; i < weights.size(); ++i) {
    auto* row = new WdgTempItem(static_cast<int>(i));
    row->SetParent(&root);
    row->SetLeft(568);
    row->SetTop(77 + 24 * static_cast<int>(i));
    row->SetName(core::Utf8ToUtf16(temperatures.Name(static_cast<unsigned>(i))));
    tempItems.push_back(row);
  }
  // Twelve rows reach the mini-map; more scroll, with the bar at the panel's right edge.
  tempListScroller = std::make_unique<TempListScroller>(
      root, tempItems,
      TempListScroller::Layout{568, 77, 24, 12,
                               sensorBackground->Left() + sensorBackground->Width() - 12, 79});
  for (WdgTempItem* row : tempItems)
    row->OnWheel = [this](int notches) { return tempListScroller->TakeWheel(notches); };
}

void FanControlScene::BuildWeightBoxes(gs::GsWidget& root) {
  for (int j = 0; j < kConnectorCount; ++j) {
    auto* box = new WdgTargetTempBox();
    box->SetParent(&root);
    box->SetLeft(334);
    box->SetTop(138 + 56 * j);
    weightBoxes.push_back(box);
  }
  remainsLabel = CreateLabel(root, Translated("Remains :"), 13, kRemainsCaption);
  remainsLabel->SetAlignment(taRightJustify);
  remainsLabel->SetLayout(tlCenter);
  remainsLabel->SetBounds(331, 308, 120, 35);
  remainsValue = CreateLabel(root, u"100%", 15, kRemainsText);
  remainsValue->SetAutoSize(true);
  remainsValue->SetLeft(459);
  remainsValue->SetTop(317);
}

void FanControlScene::BuildAutoStop(gs::GsWidget& root) {
  autoStopBox = gs::CreateCheckBox({u"check box\\Cbox-n.png", u"check box\\Cbox-o.png",
                                    u"check box\\Cbox-n.png", u"check box\\Tick-n.png",
                                    u"check box\\Tick-o.png", u"check box\\Tick-n.png",
                                    u"check box\\Tick-un.png"});
  autoStopBox->SetParent(&root);
  autoStopBox->SetLeft(334);
  autoStopBox->SetTop(378);
  autoStopLabel = CreateLabel(root, Translated("AutoStop"), 12, clWhite);
  autoStopLabel->SetBounds(361, 380, 100, 20);
}

void FanControlScene::BuildIndicatorAndError(gs::GsWidget& root) {
  indicator = new WdgIndicator();
  indicator->SetParent(&root);
  indicator->SetBounds(0, 0, root.Width(), root.Height());
  indicator->BringToFront();
  // The director brings its shadow over everything once both scenes are built.

  weightsErrorLabel = CreateLabel(root, Translated("WeightsError"), 13, clRed);
  weightsErrorLabel->SetWordWrap(true);
  weightsErrorLabel->SetBounds(325, 400, 200, 80);
  weightsErrorLabel->SetVisible(false);
  weightsErrorLabel->IgnoreMouse = true;
}

void FanControlScene::BuildServiceMessage(gs::GsWidget& root) {
  // Over the foot of the chart, just above Apply, where the user looks before applying.
  serviceMessage_ = CreateLabel(root, u"", 13, kServiceMessageText);
  serviceMessage_->SetWordWrap(true);
  serviceMessage_->SetAlignment(taCenter);
  serviceMessage_->SetLayout(tlCenter);
  serviceMessage_->SetBounds(40, 452, 520, 34);
  serviceMessage_->SetVisible(false);
  serviceMessage_->IgnoreMouse = true;
}

void FanControlScene::ConnectEvents() {
  for (gs::WdgRadioButton* button : groupButtons) {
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
  chart->OnChange = [this](gs::GsWidget*) { SetApplyUndoEnabled(true); };
  applyButton->OnClick = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { Apply(); });
  };
  undoButton->OnClick = [this](gs::GsWidget*) {
    Application->RunShowingExceptions([this] { Undo(); });
  };
  backButton->OnClick = [this](gs::GsWidget*) { Back(); };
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
    controlFan.push_back(FindMatchingName(fanNames, controlNames[static_cast<std::size_t>(i)]));
    appliedProfiles.push_back(service_.ActiveProfile(i));
  }
  for (const std::string& fanName : fanNames)
    fanControlIndex.push_back(FindMatchingName(controlNames, fanName));
  assignments_.Assign(std::move(appliedProfiles), std::move(fanControlIndex));
}

// ---------------------------------------------------------------------------------------------
// 3. Show, Hide, Refresh

void FanControlScene::Show() {
  shown = true;
  for (gs::GsWidget* widget : std::initializer_list<gs::GsWidget*>{
           chart, fanList, profileList, fanNameLabel, profileNameLabel, applyButton, undoButton,
           backButton, sensorBackground, temperatureLabel, remainsLabel, remainsValue, indicator}) {
    widget->SetVisible(true);
  }
  for (auto* button : groupButtons) button->SetVisible(true);
  for (auto* row : tempItems) row->SetVisible(true);
  tempListScroller->Show();
  for (auto* box : weightBoxes) box->SetVisible(true);
  for (auto& connector : connectors) connector->Show();
  miniMap->Show();
  if (fanGroup >= 0 && fanGroup < static_cast<int>(groupButtons.size())) {
    groupButtons[static_cast<std::size_t>(fanGroup)]->SetChecked(true);
  }
  // The list is filled just below, so a service that came back needs only its fans paired.
  const bool cameBack = FollowAvailability(false);
  Application->RunShowingExceptions([&] {
    if (cameBack) LinkControlsAndFans();
    FillFanList();
  });
  SetApplyUndoEnabled(false);
  ShowWritable();
  ShowNothingToControl();
  Refresh();
}

void FanControlScene::Hide() {
  shown = false;
  for (gs::GsWidget* widget : std::initializer_list<gs::GsWidget*>{
           chart, fanList, profileList, fanNameLabel, profileNameLabel, applyButton, undoButton,
           backButton, recommendButton, renameButton, sensorBackground, temperatureLabel,
           remainsLabel, remainsValue, indicator, autoStopBox, autoStopLabel, weightsErrorLabel,
           serviceMessage_}) {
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
    tempItems[i]->SetValue(temperatures.Value(source) * 0.1, temperatures.Warning(source) > 0);
  }
  ShowRunningPoint();
}

void FanControlScene::ShowRunningPoint() {
  const auto kind = profileList->ItemIndex() == kUserProfile ? weights::FanProfileKind::User
                                                             : weights::FanProfileKind::Fixed;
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
// 4. filling the lists

std::vector<FanControlNames> FanControlScene::ReadControlNames() const {
  return FanControlNamesOf(service_);
}

void FanControlScene::ShowFan(int group, int fanIndex) {
  fanGroup = group;
  presetFanIndex = fanIndex;
}

void FanControlScene::GroupClicked(int group) {
  fanGroup = group;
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
  UnlinkConnectors();
  profileList->Items().Clear();
  const int c = ControlIndex();
  fanList->SetEnabled(fanList->Items().Count() > 1);
  if (!service_.Connected() || c < 0) {
    profileList->SetItemIndex(-1);
    renameButton->SetVisible(false);
    return;
  }
  const int profileCount = service_.ProfileCount(c);
  for (int i = 0; i < profileCount; ++i) {
    const UnicodeString key = service_.ProfileName(c, i);
    profileList->Items().Add(Translated(core::Utf16ToUtf8(key).c_str()));
  }
  if (fanGroup == kAssistantFanGroup && fanStopItemPresent) profileList->Items().Add(u"Fan-Off");

  chart->SetMinimalDuty(service_.MinimalDuty(c));
  const std::vector<unsigned long> stored = service_.Weights(c);
  std::fill(weights.begin(), weights.end(), 0);
  // The service may know more sources than the sensor model lists; those cannot be shown.
  std::copy_n(stored.begin(), std::min(stored.size(), weights.size()), weights.begin());

  const int startup = service_.ActiveProfile(c);
  const bool fanOffListed = profileList->Items().Count() > kFanOffProfile;
  const int selected =
      startup == kUserProfile && fanOffListed && ReadFanOffSelected(c) ? kFanOffProfile : startup;
  profileList->SetItemIndex(selected < profileList->Items().Count() ? selected : -1);

  if (c < static_cast<int>(controlFan.size())) {
    renameButton->SetVisible(controlFan[static_cast<std::size_t>(c)] != -1);
  }
}

// ---------------------------------------------------------------------------------------------
// 5. selecting a profile

void FanControlScene::SelectProfile() {
  autoStopBox->SetVisible(false);
  autoStopLabel->SetVisible(false);
  chart->SetStopSegment(false);
  LoadCurve();
  const int p = profileList->ItemIndex();
  if (p == kUserProfile) {
    // The stored weights alone: a link left from a fixed profile would count as a user weight.
    UnlinkConnectors();
    for (auto& connector : connectors) connector->SetEnabled(true);
    const auto links = weights::LinksFromWeights(weights);
    for (std::size_t k = 0; k < links.size() && k < connectors.size(); ++k) {
      connectors[k]->Link(links[k].source, links[k].weight);
    }
    recommendButton->SetVisible(true);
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
    if (links.empty() && !tempItems.empty()) connectors[0]->Link(0, weights::kFullWeight);
    recommendButton->SetVisible(false);
    if (p == kFanOffProfile) chart->SetStopSegment(true);
  }
  SetApplyUndoEnabled(true);
  ShowWritable();
  // The mark belongs to the fan and profile now selected, not to the last tick's.
  if (!readings.empty()) ShowRunningPoint();
}

void FanControlScene::LoadCurve() {
  const int p = profileList->ItemIndex();
  const int c = ControlIndex();
  if (p < 0 || c < 0 || !service_.Connected()) return;
  const bool lastGroup = fanGroup == static_cast<int>(groupButtons.size()) - 1;
  chart->SetMode(ChartModeFor(p, lastGroup, host.GetModelName()));
  std::vector<CurvePoint> points;
  if (p < service_.ProfileCount(c)) {
    points = VisibleCurvePoints(service_.ProfileCurve(c, p));
  } else {
    points = FanOffPoints();
    autoStopBox->SetChecked(true);
  }
  chart->SetPoints(points);
}

// ---------------------------------------------------------------------------------------------
// 6. small operations

int FanControlScene::ControlCount() const {
  return service_.Connected() ? service_.ControlCount() : 0;
}

int FanControlScene::ControlIndex() const {
  const int selected = fanList->ItemIndex();
  if (selected < 0 || selected >= static_cast<int>(fanListEntries.size())) return -1;
  return fanListEntries[static_cast<std::size_t>(selected)].control;
}

bool FanControlScene::FanStopSupported(int n) const { return n != 0 && fanStopItemPresent; }

bool FanControlScene::ReadStopSetting(int control) const {
  return FanStopSupported(control) && registry.ReadStopSetting(control);
}

bool FanControlScene::ReadFanOffSelected(int control) const {
  return registry.ReadFanOffSelected(control);
}

void FanControlScene::SetApplyUndoEnabled(bool enabled) {
  applyButton->SetEnabled(enabled && availability_ == FanService::Availability::Changeable);
  undoButton->SetEnabled(enabled);
}

bool FanControlScene::FollowAvailability(bool rereadControls) {
  FanService::Availability now = FanService::Availability::NotRunning;
  try {
    now = service_.CurrentAvailability();
  } catch (const platform::EOleError&) {
    // A service that does not answer cannot take changes either; asked again on the next tick.
  }
  if (now == availability_) return false;
  const bool cameBack = now == FanService::Availability::Changeable;
  availability_ = now;
  if (cameBack && rereadControls) {
    // The daemon may have come back with other outputs.
    Application->RunShowingExceptions([this] {
      LinkControlsAndFans();
      FillFanList();
    });
    SetApplyUndoEnabled(false);
  }
  ShowWritable();
  ShowNothingToControl();
  return cameBack;
}

void FanControlScene::ShowWritable() {
  const bool writable = availability_ == FanService::Availability::Changeable;
  if (!writable) {
    serviceMessage_->SetCaption(Translated(availability_ == FanService::Availability::NotAllowed
                                               ? "FanServiceNotAllowed"
                                               : "FanServiceNotRunning"));
  }
  serviceMessage_->SetVisible(shown && !writable);
  for (gs::GsWidget* widget :
       std::initializer_list<gs::GsWidget*>{renameButton, recommendButton, autoStopBox, chart}) {
    widget->SetEnabled(writable);
  }
  if (writable) return;
  applyButton->SetEnabled(false);
  for (auto& connector : connectors) connector->SetEnabled(false);
}

void FanControlScene::ShowRefusal(const platform::EOleError& error) {
  platform::ShowMessageBox(std::string_view("Kelvane"), FanService::CauseOf(error));
  FollowAvailability(false);
  // What the service holds now, not what was refused.
  Application->RunShowingExceptions([this] {
    if (ControlIndex() != -1) LoadFanProfiles();
  });
  SetApplyUndoEnabled(false);
}

void FanControlScene::UnlinkConnectors() {
  for (auto& connector : connectors) connector->Unlink();
}
