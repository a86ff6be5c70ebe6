#include "scenes/sensor/WdgTempInformation.h"

void WdgTempInformation::LoadBackground() { LoadBackPicture(u"info_c.png"); }

WdgTempInformation* NewTempInformation() {
  auto* information = new WdgTempInformation();
  information->Init();
  return information;
}
