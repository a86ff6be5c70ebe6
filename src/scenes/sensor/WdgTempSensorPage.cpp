/*
 * Fills in the temperature page's hooks: header pictures with a translated caption, rows of three
 * integer digits, and readings turned from tenths into whole degrees.
 */
#include "scenes/sensor/WdgTempSensorPage.h"

#include "gui/util/Strings.h"
#include "scenes/sensor/WdgSensor.h"
#include "system/NorMultiLang.h"

WdgSensorPage::HeaderItemList WdgTempSensorPage::HeaderItems() const {
  return {u"main_button\\temp_n.png", u"main_button\\temp_d.png", u"main_button\\temp_o.png",
          gs::ToWide(gs::NorMultiLang::Instance().Translate("Temperature", false)), "Temperature"};
}

WdgSensor* WdgTempSensorPage::NewRow() const {
  return new WdgSensor(WdgSensor::kTemperature, 3, 0);
}

// Tenths of a degree to whole degrees, truncating toward zero as the integer division does.
double WdgTempSensorPage::ShownValue(int index) {
  // Worked: a raw 237 shows 23, and a raw -15 shows -1.
  const int wholeDegrees = sensor.Value(static_cast<unsigned>(index)) / 10;
  return wholeDegrees;
}

void WdgTempSensorPage::BuildRows() {
  // The base builds the rows and sets their indices first. Each index is then captured by value,
  // so every row reports its own sensor.
  WdgSensorPage::BuildRows();
  for (WdgSensor* row : Rows()) {
    const int index = row->Index();
    row->OnMouseEnter = [this, index](gs::GsWidget*) {
      if (OnRowEnter) OnRowEnter(index);
    };
    row->OnMouseLeave = [this, index](gs::GsWidget*) {
      if (OnRowLeave) OnRowLeave(index);
    };
  }
}

WdgTempSensorPage* NewTempPage(dali::TempSensor& sensor) {
  auto* page = new WdgTempSensorPage(sensor);
  page->Init();
  return page;
}
