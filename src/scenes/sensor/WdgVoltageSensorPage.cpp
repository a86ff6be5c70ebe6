/*
 * Supplies the voltage page's header pictures and translated caption, makes each row a voltage
 * sensor widget, and scales each raw reading for display. NewVoltagePage is the only way to get a
 * page, because the constructor is private.
 */
#include "scenes/sensor/WdgVoltageSensorPage.h"

#include "gui/util/Strings.h"
#include "scenes/sensor/WdgSensor.h"
#include "system/NorMultiLang.h"

WdgSensorPage::HeaderItemList WdgVoltageSensorPage::HeaderItems() const {
  return {u"main_button\\voltage_n.png", u"main_button\\voltage_d.png",
          u"main_button\\voltage_o.png",
          gs::ToWide(gs::NorMultiLang::Instance().Translate("Voltage", false)), "Voltage"};
}

WdgSensor* WdgVoltageSensorPage::NewRow() const { return new WdgSensor(WdgSensor::kVoltage, 2, 3); }

// Millivolts to volts.
double WdgVoltageSensorPage::ShownValue(int index) {
  // The raw value is scaled by 0.001, so a reading of 12150 is shown as 12.15.
  return sensor.Value(static_cast<unsigned>(index)) * 0.001;
}

WdgVoltageSensorPage* NewVoltagePage(dali::VoltSensor& sensor) {
  auto* page = new WdgVoltageSensorPage(sensor);
  // Init runs only once the page is fully constructed, so no caller ever receives a page that has
  // not been initialised.
  page->Init();
  return page;
}
