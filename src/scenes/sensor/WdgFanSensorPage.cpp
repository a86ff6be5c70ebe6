/*
 * Specialises the sensor page for fans. It supplies the fan header pictures and translated
 * caption, makes fan-kind rows coloured by the optional assignments, and reads each row's value
 * from the fan sensor by index.
 */
#include "scenes/sensor/WdgFanSensorPage.h"

#include "gui/util/Strings.h"
#include "scenes/sensor/WdgSensor.h"
#include "system/NorMultiLang.h"

WdgSensorPage::HeaderItemList WdgFanSensorPage::HeaderItems() const {
  return {u"main_button\\fan_n.png", u"main_button\\fan_d.png", u"main_button\\fan_o.png",
          gs::ToWide(gs::NorMultiLang::Instance().Translate("Fan", false)), "Fan"};
}

WdgSensor* WdgFanSensorPage::NewRow() const {
  // Every row gets the same assignments pointer, even when it is null.
  auto* row = new WdgSensor(WdgSensor::kFan, 4, 0);
  row->SetFanAssignments(assignments_);
  return row;
}

double WdgFanSensorPage::ShownValue(int index) {
  return sensor.Value(static_cast<unsigned>(index));
}

WdgFanSensorPage* NewFanPage(dali::FanSensor& sensor, const FanAssignments* assignments) {
  auto* page = new WdgFanSensorPage(sensor, assignments);
  page->Init();
  return page;
}
