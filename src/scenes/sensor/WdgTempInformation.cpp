/*
 * Gives the temperature panel its background and a status label. NewTempInformation adds the label
 * only after Init, so it comes after the base panel's children.
 */
#include "scenes/sensor/WdgTempInformation.h"

#include "gui/util/Strings.h"
#include "gui/widgets/WdgLabel.h"
#include "scenes/sensor/ReadingStatusText.h"

void WdgTempInformation::LoadBackground() { LoadBackPicture(u"info_c.png"); }

void WdgTempInformation::ShowSensorStatus(dali::ReadingStatus status) {
  statusLabel_->SetCaption(gs::ToWide(ReadingStatusText(status)));
}

WdgTempInformation* NewTempInformation() {
  auto* information = new WdgTempInformation();
  information->Init();
  information->statusLabel_ = NewStatusLabel(information);
  return information;
}
