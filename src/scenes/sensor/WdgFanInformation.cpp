/*
 * Completes the fan information panel. NewFanInformation runs the base Init, then builds the
 * Setting button, the hidden Identify button and the status label, in that order; SetIdentifiable
 * and ShowFanStatus dereference those widgets, so they need a panel made this way. Both buttons
 * forward clicks to OnSetting or OnIdentify, with the panel as sender, and only when a handler is
 * set. ShowFanStatus copies each fan sensor's name and status and lets FanStatusLines choose the
 * lines for the group.
 */
#include "scenes/sensor/WdgFanInformation.h"

#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "hw/FanSensor.h"
#include "scenes/sensor/ReadingStatusText.h"
#include "system/NorMultiLang.h"

namespace {

// These languages' word for "Setting" is long; a smaller font keeps it on the button.
int SettingCaptionHeight(const AnsiString& language) {
  // French, German and Spanish get -9 and every other language -11; a negative height gives the
  // character height in pixels.
  return language == "French" || language == "German" || language == "Spanish" ? -9 : -11;
}

}  // namespace

void WdgFanInformation::LoadBackground() { LoadBackPicture(u"info_f.png"); }

void WdgFanInformation::BuildSettingButton() {
  settingButton = gs::CreateButton(
      {u"setting\\setting_n.png", u"setting\\setting_d.png", u"setting\\setting_o.png", u""});
  settingButton->SetParent(this);
  settingButton->SetLeft(158);
  settingButton->SetTop(353);

  const gs::NorMultiLang& texts = gs::NorMultiLang::Instance();
  // The other looks copy the raised caption font when first used.
  TFont& font = settingButton->TextEffect().Raised().Font();
  font.SetColor(static_cast<TColor>(16711422));
  font.SetName("Verdana");
  font.SetHeight(SettingCaptionHeight(texts.LanguageName()));
  settingButton->TextMargins().SetLeft(20);
  settingButton->SetCaption(gs::ToWide(texts.Translate("Setting", false)));

  settingButton->OnClick = [this](gs::GsWidget*) {
    // A click with no handler set does nothing.
    if (OnSetting) OnSetting(this);
  };
}

void WdgFanInformation::BuildIdentifyButton() {
  identifyButton_ = gs::CreateButton(
      {u"setting\\identify_n.png", u"setting\\identify_d.png", u"setting\\identify_o.png", u""});
  identifyButton_->SetParent(this);
  // Left of Setting, as wide and on the same line.
  identifyButton_->SetLeft(52);
  identifyButton_->SetTop(353);
  const gs::NorMultiLang& texts = gs::NorMultiLang::Instance();
  TFont& font = identifyButton_->TextEffect().Raised().Font();
  font.SetColor(static_cast<TColor>(16711422));
  font.SetName("Verdana");
  font.SetHeight(SettingCaptionHeight(texts.LanguageName()));
  identifyButton_->TextMargins().SetLeft(20);
  identifyButton_->SetCaption(gs::ToWide(texts.Translate("Identify", false)));
  // The Identify button stays hidden until SetIdentifiable(true) is called.
  identifyButton_->SetVisible(false);
  identifyButton_->OnClick = [this](gs::GsWidget*) {
    if (OnIdentify) OnIdentify(this);
  };
}

void WdgFanInformation::SetIdentifiable(bool identifiable) {
  identifyButton_->SetVisible(identifiable);
}

void WdgFanInformation::BuildStatusLabel() { statusLabel_ = NewStatusLabel(this); }

void WdgFanInformation::ShowFanStatus(int fanGroup) {
  dali::FanSensor& sensors = dali::FanSensor::Instance();
  std::vector<std::pair<std::string, dali::ReadingStatus>> fans;
  // Indices run from 0 to Count() - 1 and are passed to the sensor as unsigned; with no fans the
  // list is empty.
  for (int i = 0; i < sensors.Count(); ++i) {
    const auto index = static_cast<unsigned>(i);
    fans.emplace_back(sensors.Name(index), sensors.Status(index));
  }
  statusLabel_->SetCaption(gs::ToWide(FanStatusLines(fans, fanGroup)));
}

WdgFanInformation* NewFanInformation() {
  auto* information = new WdgFanInformation();
  information->Init();
  information->BuildSettingButton();
  information->BuildIdentifyButton();
  information->BuildStatusLabel();
  return information;
}
