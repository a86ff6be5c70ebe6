#include "scenes/sensor/WdgTempInformation.h"

#include "gui/lists/WdgComboBox.h"
#include "gui/util/Strings.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/sensor/ReadingStatusText.h"

void WdgTempInformation::LoadBackground() { LoadBackPicture(u"info_c.png"); }

void WdgTempInformation::ShowSensorStatus(dali::ReadingStatus status) {
  statusLabel_->SetCaption(gs::ToWide(ReadingStatusText(status)));
}

void WdgTempInformation::ShowSensorIdentity(const std::string& identity) {
  identityLabel_->SetCaption(gs::ToWide(identity));
}

namespace {

// A quiet line under the status: where the sensor is, for the user who needs to know.
gs::WdgLabel* NewIdentityLabel(gs::GsWidget* panel) {
  auto* label = new gs::WdgLabel();
  label->SetParent(panel);
  label->SetAutoSize(false);
  label->SetBounds(35, 352, 220, 16);
  label->SetLayout(tlTop);
  TFont& font = label->TextEffect().Font();
  font.SetColor(static_cast<TColor>(0x00B4B4B4));
  font.SetName("Verdana");
  font.SetHeight(-10);
  return label;
}

}  // namespace

WdgTempInformation* NewTempInformation() {
  auto* information = new WdgTempInformation();
  information->Init();
  information->statusLabel_ = NewStatusLabel(information);
  information->identityLabel_ = NewIdentityLabel(information);
  // The sensor choice sits under the note, its list opening downwards inside the panel.
  auto* caption = new gs::WdgLabel();
  caption->SetParent(information);
  caption->SetAutoSize(false);
  caption->SetBounds(35, 196, 220, 16);
  TFont& font = caption->TextEffect().Font();
  font.SetName("Verdana");
  font.SetHeight(-11);
  font.SetColor(static_cast<TColor>(16711422));
  caption->SetCaption(u"Sensor shown here:");
  information->sensorChoiceLabel_ = caption;
  information->sensorChoice_ = new gs::WdgComboBox();
  information->sensorChoice_->SetParent(information);
  information->sensorChoice_->SetLeft(35);
  information->sensorChoice_->SetTop(214);
  return information;
}
