/*
 * Builds a fan information panel from the base Init and the info_f.png background only, with no
 * buttons of its own.
 */
#include "scenes/sensor/WdgFanInformation2.h"

void WdgFanInformation2::LoadBackground() { LoadBackPicture(u"info_f.png"); }

WdgFanInformation2* NewFanInformation2() {
  auto* information = new WdgFanInformation2();
  information->Init();
  return information;
}
