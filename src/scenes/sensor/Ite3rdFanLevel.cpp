/*
 * Builds and drives a settings page for service control 2: profile radio buttons from the service,
 * a duty box for the last (user) profile, Apply and Undo, and a hot-spot that slides in the
 * CHA_FAN4 panel. The constructor connects first, because the profile list, the running profile
 * and the stored user duty are all read from the connected service. Each service step runs through
 * RunShowingExceptions. selectedProfile and userDuty hold the page's state between the service and
 * the widgets, and informationOpen tracks the panel.
 */
#include "scenes/sensor/Ite3rdFanLevel.h"

#include <cmath>
#include <exception>

#include "scenes/SceneHost.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgImage.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WdgRadioButton.h"
#include "gui/widgets/WidgetFactories.h"
#include "platform/Application.h"
#include "core/support/TextConversion.h"
#include "scenes/shared/FanService.h"
#include "scenes/shared/FanAssignments.h"
#include "scenes/shared/WdgDutySlider.h"
#include "scenes/shared/WdgTargetDutyBox.h"
#include "scenes/sensor/SensorHint.h"
#include "scenes/sensor/SensorScene.h"
#include "scenes/sensor/WdgFanInformation2.h"
#include "scenes/sensor/WdgInfoPanel.h"
#include "scenes/sensor/WdgTab.h"

namespace {

constexpr int kProfileRadioGroup = 1;
constexpr int kFanReadoutPage = 1;
// With four curve points, the temperatures are 0, 50, 100 and 150.
constexpr int kFlatCurveStep = 50;  // degrees between the points of the flat user curve
// The duty box range, in percent.
constexpr int kMinimumDuty = 40;
constexpr int kMaximumDuty = 100;
constexpr char16_t kHeaderName[] = u"CHA_FAN4";

}  // namespace

int Ite3rdFanLevel::DutyPercentOfSpeed(int speed) {
  // Rounding up means a stored speed never shows below its percent: 102 gives exactly 40, and 128
  // gives 51.
  return static_cast<int>(std::ceil(speed * 100.0 / 255));
}

// Integer division rounds down: 100 gives 255 and 40 gives 102, which DutyPercentOfSpeed turns
// back into 40.
int Ite3rdFanLevel::SpeedOfDutyPercent(int percent) { return percent * 255 / 100; }

Ite3rdFanLevel::Ite3rdFanLevel(SensorScene* scene, FanService& fanService)
    : SettingsLevel(scene), service_(fanService) {
  ConnectService();
  BuildTab(u"level_pic\\l004_vkaR2.0.png");
  BuildButtons([this] { Apply(); }, [this] { Undo(); }, CaptionColours::Default);
  BuildTitle(u"Fan Setting");

  dutyBox = new WdgTargetDutyBox();
  dutyBox->SetParent(levelImage);
  dutyBox->SetLeft(281);
  dutyBox->SetTop(199);
  WdgDutySlider& slider = dutyBox->Slider();
  slider.SetMin(kMinimumDuty);
  slider.SetMax(kMaximumDuty);
  slider.OnChange = [this](gs::GsWidget*) { applyButton->SetEnabled(true); };

  BuildProfiles();
  // Without a connected service, selectedProfile stays 0.
  Application->RunShowingExceptions([this] { SelectRunningProfile(); });
  BuildFanSpot();

  // Hidden before userDuty is read; Show later moves the slider to that duty.
  Hide();

  Application->RunShowingExceptions([this] {
    if (!service_.Connected()) return;
    const std::vector<CurvePoint> curve =
        service_.ProfileCurve(kControlIndex, FanService::kUserProfile);
    // The last point's duty stands for the whole flat curve; an empty curve leaves userDuty at 0.
    if (!curve.empty()) userDuty = DutyPercentOfSpeed(curve.back().Duty);
  });

  hint = new SensorHint(SensorHint::kFan);
  hint->SetParent(&scene->Background());
  hint->SetVisible(false);
}

void Ite3rdFanLevel::ConnectService() {
  Application->RunShowingExceptions([this] { service_.Connect(); });
}

void Ite3rdFanLevel::BuildProfiles() {
  Application->RunShowingExceptions([this] {
    if (!service_.Connected()) return;
    const int count = service_.ProfileCount(kControlIndex);
    for (int i = 0; i < count; ++i) {
      // The profile's name is its key in the language file.
      const UnicodeString key = service_.ProfileName(kControlIndex, i);
      gs::WdgRadioButton* button =
          gs::CreateRadioButton({u"radio_button\\radio_n.png", u"radio_button\\radio_o.png",
                                 u"radio_button\\radio_d.png", u"radio_button\\radio_d_o.png"},
                                kProfileRadioGroup);
      // The Tag is the profile index that ProfileChosen reads back; the rows are 29 pixels apart,
      // starting at y 59.
      button->Tag = i;
      button->SetParent(levelImage);
      button->SetLeft(256);
      button->SetTop(59 + 29 * i);
      button->SetVisible(true);
      button->OnClick = [this](gs::GsWidget* sender) { ProfileChosen(sender); };
      profileButtons.push_back(button);

      auto* label = new gs::WdgLabel();
      label->SetParent(levelImage);
      TFont& font = label->TextEffect().Font();
      font.SetColor(clWhite);
      font.SetName("Verdana");
      font.SetHeight(-13);
      label->SetCaption(Translated(core::Utf16ToUtf8(key).c_str(), false));
      label->SetAutoSize(false);
      label->SetBounds(283, 59 + 29 * i, 200, 20);
      profileLabels.push_back(label);
    }
  });
}

void Ite3rdFanLevel::BuildFanSpot() {
  gs::WdgButton* spot = gs::CreateHoverButton(u"sensor_mouse_over\\CHA_FAN4_o.png", 20, 95);
  spot->SetParent(levelImage);
  spot->SetVisible(true);
  spot->Tag = 0;
  spot->OnClick = [this](gs::GsWidget*) { OpenInformation(); };
  spot->OnMouseEnter = [this](gs::GsWidget* sender) {
    hint->SetText(kHeaderName);
    hint->ShowAt(sender->Left(), sender->Top());
  };
  spot->OnMouseLeave = [this](gs::GsWidget*) { hint->Hide(); };
  fanSpots.push_back(spot);

  information = NewFanInformation2();
  information->SetParent(tab);
  information->SetLeft(2 * tab->Width());
  information->SetTop(1);
  information->OnClose = [this](gs::GsWidget*) { CloseInformation(); };
}

// --- profile and duty

void Ite3rdFanLevel::SelectRunningProfile() {
  if (service_.Connected()) selectedProfile = service_.ActiveProfile(kControlIndex);
  // The bounds check covers a disconnected service and a running profile with no button.
  if (selectedProfile >= 0 && selectedProfile < ProfileCount())
    ProfileButton(selectedProfile).SetChecked(true);
  EnableDutyForSelection();
}

void Ite3rdFanLevel::EnableDutyForSelection() {
  // The user profile is taken to be the last one; with no profiles the bound is -1, so the box
  // stays disabled.
  dutyBox->SetEnabled(selectedProfile == ProfileCount() - 1);
}

void Ite3rdFanLevel::ProfileChosen(gs::GsWidget* sender) {
  selectedProfile = static_cast<gs::WdgRadioButton*>(sender)->Tag;
  EnableDutyForSelection();
  // Choosing any profile counts as a change, even the one already running.
  applyButton->SetEnabled(true);
}

void Ite3rdFanLevel::Apply() {
  Application->RunShowingExceptions([this] {
    if (!service_.Connected()) return;
    if (selectedProfile == ProfileCount() - 1) {
      // The user profile runs the fan at one duty: every point of its curve gets it.
      const int duty = dutyBox->Slider().Position();
      const int speed = SpeedOfDutyPercent(duty);
      userDuty = duty;
      std::vector<CurvePoint> flat;
      const int count = service_.UserCurvePointCount(kControlIndex);
      // Every point gets the same speed: five points at duty 60 give (0,153), (50,153), (100,153),
      // (150,153) and (200,153).
      for (int i = 0; i < count; ++i) flat.push_back({kFlatCurveStep * i, speed});
      service_.SaveUserCurve(kControlIndex, flat);
    }
    // The profile is applied after its curve is saved, so a user profile runs with the new duty.
    service_.ApplyProfile(kControlIndex, selectedProfile);
    // The sensor scene colours fan alarms by the profile each control runs.
    scene->Assignments().RecordApplied(kControlIndex, selectedProfile);
    // Reached only when every step above returned without throwing, so a failed apply leaves Apply
    // enabled.
    applyButton->SetEnabled(false);
  });
}

void Ite3rdFanLevel::Undo() {
  dutyBox->Slider().SetPosition(userDuty);
  Application->RunShowingExceptions([this] { SelectRunningProfile(); });
  applyButton->SetEnabled(false);
}

// --- showing

void Ite3rdFanLevel::Show() {
  ShowCommonParts(true);
  dutyBox->SetVisible(true);
  dutyBox->Slider().SetPosition(userDuty);
  // Apply is disabled after the slider is set, so the page opens with nothing to apply.
  applyButton->SetEnabled(false);
  for (gs::WdgRadioButton* button : profileButtons) button->SetVisible(true);
  for (gs::WdgLabel* label : profileLabels) label->SetVisible(true);
}

void Ite3rdFanLevel::Hide() {
  ShowCommonParts(false);
  dutyBox->SetVisible(false);
  for (gs::WdgRadioButton* button : profileButtons) button->SetVisible(false);
  for (gs::WdgLabel* label : profileLabels) label->SetVisible(false);
  // A panel left open would come back over Apply; the level returns with it parked.
  if (informationOpen) {
    // Parked at once, without a slide.
    information->SetLeft(2 * tab->Width());
    informationOpen = false;
  }
}

// --- the CHA_FAN4 panel

void Ite3rdFanLevel::OpenInformation() {
  // Apply and Undo stay hidden until CloseInformation shows them again.
  applyButton->SetVisible(false);
  undoButton->SetVisible(false);
  hint->Hide();
  if (WdgInfoPanel* panel = scene->InfoPanel()) panel->SelectPage(kFanReadoutPage);
  information->SetTitle(kHeaderName);
  information->SetNote(Translated("CHA_FAN4", true));
  const int parked = 2 * tab->Width();
  // Each slide starts from the parked place and ends one pixel left of that place minus the
  // panel's width.
  information->SetLeft(parked);
  informationOpen = true;
  scene->Slide(*information, parked - information->Width() - 1, information->Top());
  // Only the panel's close button closes it: presses elsewhere go on to their widgets.
  host.ClearMouseDownHook();
}

void Ite3rdFanLevel::CloseInformation() {
  // Cleared before the slide, so InformationOpen is already false while the panel slides out.
  informationOpen = false;
  scene->Slide(*information, 2 * tab->Width(), information->Top());
  host.ClearMouseDownHook();
  applyButton->SetVisible(true);
  undoButton->SetVisible(true);
}
