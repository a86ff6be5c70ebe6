#include "scenes/sensor/WdgFanInformation.h"

#include "gui/util/Strings.h"
#include "gui/widgets/WdgButton.h"
#include "gui/widgets/WdgLabel.h"
#include "gui/widgets/WidgetFactories.h"
#include "hw/FanSensor.h"
#include "system/NorMultiLang.h"

#include <array>

namespace {

// The read-outs' warning red, so the reason reads as part of the warning.
constexpr TColor kStatusColour = static_cast<TColor>(0x004040FF);

// The word in a fan's name that tells its group: CPU, chassis, assistant.
constexpr std::array<const char*, 3> kGroupWords = {"CPU", "Chassis", "Assistant"};

bool NameTellsGroup(const std::string& name, int group) {
  return group >= 0 && group < static_cast<int>(kGroupWords.size()) &&
         name.find(kGroupWords[static_cast<std::size_t>(group)]) != std::string::npos;
}

// These languages' word for "Setting" is long; a smaller font keeps it on the button.
int SettingCaptionHeight(const AnsiString& language) {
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
    if (OnSetting) OnSetting(this);
  };
}

void WdgFanInformation::BuildStatusLabel() {
  statusLabel_ = new gs::WdgLabel();
  statusLabel_->SetParent(this);
  statusLabel_->SetAutoSize(false);
  statusLabel_->SetBounds(35, 290, 220, 60);
  statusLabel_->SetWordWrap(true);
  statusLabel_->SetLayout(tlTop);
  TFont& font = statusLabel_->TextEffect().Font();
  font.SetColor(kStatusColour);
  font.SetName("Verdana");
  font.SetHeight(-11);
  font.SetStyle(TFontStyles{fsBold});
}

void WdgFanInformation::ShowFanStatus(int fanGroup) {
  dali::FanSensor& sensors = dali::FanSensor::Instance();
  std::vector<std::pair<std::string, dali::ReadingStatus>> fans;
  for (int i = 0; i < sensors.Count(); ++i) {
    const auto index = static_cast<unsigned>(i);
    fans.emplace_back(sensors.Name(index), sensors.Status(index));
  }
  statusLabel_->SetCaption(gs::ToWide(FanStatusLines(fans, fanGroup)));
}

std::string FanStatusText(dali::ReadingStatus status) {
  const gs::NorMultiLang& texts = gs::NorMultiLang::Instance();
  switch (status) {
    case dali::ReadingStatus::Ok:
      return {};
    case dali::ReadingStatus::Stalled:
      return texts.Translate("FanStatusStalled", false);
    case dali::ReadingStatus::LostSource:
      return texts.Translate("FanStatusLostSource", false);
    case dali::ReadingStatus::Failed:
      break;
  }
  return texts.Translate("FanStatusNoReading", false);
}

std::string FanStatusLines(const std::vector<std::pair<std::string, dali::ReadingStatus>>& fans,
                           int fanGroup) {
  bool anyNamed = false;
  for (const auto& fan : fans)
    for (int group = 0; group < static_cast<int>(kGroupWords.size()); ++group)
      anyNamed = anyNamed || NameTellsGroup(fan.first, group);
  std::string lines;
  for (const auto& [name, status] : fans) {
    if (status == dali::ReadingStatus::Ok) continue;
    if (anyNamed && !NameTellsGroup(name, fanGroup)) continue;
    if (!lines.empty()) lines += "\n";
    lines += name + ": " + FanStatusText(status);
  }
  return lines;
}

WdgFanInformation* NewFanInformation() {
  auto* information = new WdgFanInformation();
  information->Init();
  information->BuildSettingButton();
  information->BuildStatusLabel();
  return information;
}
