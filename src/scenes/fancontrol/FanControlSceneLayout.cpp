// How the fan control scene lays out its widgets: the chart and the lists, the group buttons, the
// temperature list and the weight boxes, fan stop, the indicator and the messages. What they do
// when used is FanControlScene.cpp's.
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
#include "core/support/TextConversion.h"
#include "scenes/shared/SceneTexts.h"
#include "system/ModelStoreEntry.h"

namespace {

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

// The size is passed negated, so every caller gives a positive pixel size: 13 becomes a height of
// -13.
void SetFont(TFont& font, const char* name, int pixels, TColor color) {
  font.SetName(name);
  font.SetHeight(-pixels);
  font.SetColor(color);
}

// Makes a Verdana label as a child of `root`; the pointer returned serves as a handle, the widget
// tree holding its children.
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
  button->SetCaption(TranslatedText(key));
  auto& effects = button->TextEffect();
  // Only the raised state gets face and size; the hovered, disabled and sunken states set colour
  // alone.
  SetFont(effects.Raised().Font(), "Verdana", pixels, kButtonText);
  effects.Hovered().Font().SetColor(kButtonHoveredText);
  effects.Disabled().Font().SetColor(kButtonDisabledText);
  effects.Sunken().Font().SetColor(kButtonPressedText);
  // Pressing shifts the caption one pixel right and down, so the text sinks with the button.
  effects.Sunken().SetOffsetX(1);
  effects.Sunken().SetOffsetY(1);
  // Each action button is built hidden; nothing in this file shows it.
  button->SetVisible(false);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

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
  // The untouched body is kept so that ReadDaemonView can set the body to this text plus the
  // current findings each time; appending to Body() instead would stack findings from earlier
  // reads.
  nothingToControlText_ = nothingToControl_->Body();
  // Parented to the host's background, not to the scene's root.
  nothingToControl_->SetParent(&host.Background());
  // Centred over the chart, the weights and the group buttons (x 20 to 530, y 100 to 470).
  nothingToControl_->SetLeft(275 - nothingToControl_->Width() / 2);
  // Worked through: 285 is the middle of y 100 to 470 and 275 of x 20 to 530, so a panel 300
  // pixels high gets top 135.
  nothingToControl_->SetTop(285 - nothingToControl_->Height() / 2);
  nothingToControl_->SetVisible(false);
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

  // Each caption sits 20 pixels above its list on the same left edge, at y 52 against the lists'
  // 72.
  fanNameLabel = CreateLabel(root, TranslatedText("Fan Name:"), 11, clWhite);
  fanNameLabel->SetBounds(63, 52, 180, 20);
  profileNameLabel = CreateLabel(root, TranslatedText("Profile Name:"), 11, clWhite);
  profileNameLabel->SetBounds(225, 52, 150, 20);

  // The action row at y 490 steps by 100 pixels, from the fan setup button at 60 to Back at 460;
  // Recommend alone sits beside the weights at (387, 340), with 11-pixel text.
  applyButton = CreateActionButton(root, "Apply", 360, 490, 13);
  undoButton = CreateActionButton(root, "Undo", 260, 490, 13);
  backButton = CreateActionButton(root, "Back", 460, 490, 13);
  recommendButton = CreateActionButton(root, "Recommend", 387, 340, 11);
  renameButton = CreateActionButton(root, "Rename", 160, 490, 13);
  // The fan setup leads off the row of actions, under the chart.
  fanSetupButton_ = CreateActionButton(root, "FanSetup", 60, 490, 13);
}

void FanControlScene::BuildGroupButtons(gs::GsWidget& root, const UnicodeString& boardName) {
  static const char16_t* const kCaptions[] = {u"CPU", u"CHA", u"ASST"};
  int count = 1;  // a board the model store does not list
  // If the callback is not run the count stays at 1, so only the CPU button is built.
  ReadModelStoreEntry(platform::ProgramFolderWide() + u"ModelStore.xml", boardName,
                      [&](const XMLParse& store) { count = store.GetIntegerValue(u"FanControl"); });
  // There are captions for three groups, and the service's controls fall into three.
  count = std::clamp(count, 0, 3);
  // After the clamp a stored value of 5 builds three buttons and a negative one builds none, so
  // kCaptions is never read past its three entries.
  for (int i = 0; i < count; ++i) {
    gs::WdgRadioButton* button = gs::CreateRadioButton(
        {u"fan_control\\fan_icon\\fan_n.png", u"fan_control\\fan_icon\\fan_o.png",
         u"fan_control\\fan_icon\\fan_d.png", u"fan_control\\fan_icon\\fan_d.png"},
        1);
    button->SetParent(&root);
    // Buttons stand 69 pixels apart: x 65, 134 and 203, all at y 395.
    button->SetLeft(65 + 69 * i);
    button->SetTop(395);
    button->SetCaption(kCaptions[i]);
    SetFont(button->TextEffect().Unchecked().Raised().Font(), "Verdana", 13, clWhite);
    button->TextEffect().Checked().Raised().Font().SetColor(kGroupCheckedText);
    button->TextEffect().Checked().Hovered().Font().SetColor(kGroupCheckedText);
    button->TextMargins().SetTop(21);
    // Tag holds the index, which follows FanGroup's order: 0 kCpuFanGroup, 1 kChassisFanGroup, 2
    // kAssistantFanGroup.
    button->Tag = i;
    groupButtons.push_back(button);
  }
}

void FanControlScene::BuildTemperatureList(gs::GsWidget& root) {
  sensorBackground = new gs::WdgImage();
  gs::LoadImage(gs::ResourceFolder() + u"fan_control\\sensor_bg001.png",
                sensorBackground->Picture());
  sensorBackground->SetParent(&root);
  // Right-aligned 40 pixels inside the root's right edge, whatever the picture's width.
  sensorBackground->SetLeft(root.Width() - sensorBackground->Width() - 40);
  sensorBackground->SetTop(42);
  // Sent to the back so the caption and the rows built after it draw over it.
  sensorBackground->SendToBack();

  temperatureLabel = CreateLabel(root, TranslatedText("Temperature"), 13, kTemperatureCaption);
  temperatureLabel->SetAlignment(taCenter);
  temperatureLabel->SetLayout(tlCenter);
  temperatureLabel->SetBounds(569, 51, 258, 30);

  dali::TempSensor& temperatures = dali::TempSensor::Instance();
  // One row per entry of weights, not per sensor the hardware reports; row i shows the name of
  // temperature sensor i.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    auto* row = new WdgTempItem(static_cast<int>(i));
    row->SetParent(&root);
    row->SetLeft(568);
    // Rows are 24 pixels apart from y 77, so the twelfth row (i = 11) sits at 341.
    row->SetTop(77 + 24 * static_cast<int>(i));
    row->SetName(core::Utf8ToUtf16(temperatures.Name(static_cast<unsigned>(i))));
    tempItems.push_back(row);
  }
  // Twelve rows reach the mini-map; more scroll, with the bar at the panel's right edge.
  tempListScroller = std::make_unique<TempListScroller>(
      root, tempItems,
      TempListScroller::Layout{568, 77, 24, 12,
                               sensorBackground->Left() + sensorBackground->Width() - 12, 79});
  // Each row hands its wheel notches to the scroller, so the wheel over any row scrolls the whole
  // list; the row returns what TakeWheel returns.
  for (WdgTempItem* row : tempItems)
    row->OnWheel = [this](int notches) { return tempListScroller->TakeWheel(notches); };
}

void FanControlScene::BuildWeightBoxes(gs::GsWidget& root) {
  for (int j = 0; j < kConnectorCount; ++j) {
    auto* box = new WdgTargetTempBox();
    box->SetParent(&root);
    box->SetLeft(334);
    // One box per connector, 56 pixels apart from y 138: box 2 sits at 250.
    box->SetTop(138 + 56 * j);
    weightBoxes.push_back(box);
  }
  remainsLabel = CreateLabel(root, TranslatedText("Remains :"), 13, kRemainsCaption);
  remainsLabel->SetAlignment(taRightJustify);
  remainsLabel->SetLayout(tlCenter);
  // The caption is right-justified to end at x 451 (331 + 120) and the value starts at 459, so the
  // two read as one line.
  remainsLabel->SetBounds(331, 308, 120, 35);
  remainsValue = CreateLabel(root, u"100%", 15, kRemainsText);
  // Starts as "100%"; auto size lets a longer value grow to the right.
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
  autoStopLabel = CreateLabel(root, TranslatedText("AutoStop"), 12, clWhite);
  // The caption sits to the right of the box, 27 pixels along and 2 lower.
  autoStopLabel->SetBounds(361, 380, 100, 20);
}

void FanControlScene::BuildIndicatorAndError(gs::GsWidget& root) {
  indicator = new WdgIndicator();
  indicator->SetParent(&root);
  // The indicator covers the whole root and is raised above every widget built before it.
  indicator->SetBounds(0, 0, root.Width(), root.Height());
  indicator->BringToFront();
  // The director brings its shadow over everything once both scenes are built.

  weightsErrorLabel = CreateLabel(root, TranslatedText("WeightsError"), 13, clRed);
  weightsErrorLabel->SetWordWrap(true);
  // Wrapped within 200 by 80 pixels below the fan stop box, and hidden until needed.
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
  // Centred and wrapped in 520 by 34 pixels at (40, 452), ending 4 pixels above the action row at
  // y 490.
  serviceMessage_->SetBounds(40, 452, 520, 34);
  serviceMessage_->SetVisible(false);
  serviceMessage_->IgnoreMouse = true;
  // In the same place, while fans can be changed: who drives the selected fan, or why the daemon
  // cannot.
  fanNote_ = CreateLabel(root, u"", 13, kServiceMessageText);
  fanNote_->SetWordWrap(true);
  fanNote_->SetAlignment(taCenter);
  fanNote_->SetLayout(tlCenter);
  // Same bounds, colour and style as serviceMessage_, so the two overlap exactly and one would
  // draw over the other if both were visible.
  fanNote_->SetBounds(40, 452, 520, 34);
  fanNote_->SetVisible(false);
  fanNote_->IgnoreMouse = true;
}
