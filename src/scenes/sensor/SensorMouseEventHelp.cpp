#include "scenes/sensor/SensorMouseEventHelp.h"

#include "gui/widgets/WdgCheckBox.h"
#include "scenes/sensor/SensorLevel.h"

void SensorMouseEventHelp::HighlightSensor(int sensorIndex) {
  // A board may list fewer hot-spots than it has temperature sensors.
  if (!level.IsShown() || sensorIndex < 0 || sensorIndex >= level.HotSpotCount()) return;
  gs::WdgCheckBox& spot = level.HotSpot(sensorIndex);
  if (spot.OnMouseEnter) spot.OnMouseEnter(&spot);
  if (!spot.IsChecked()) spot.SetCheckState(gs::csGrayed);
}

void SensorMouseEventHelp::UnhighlightSensor(int sensorIndex) {
  if (!level.IsShown() || sensorIndex < 0 || sensorIndex >= level.HotSpotCount()) return;
  gs::WdgCheckBox& spot = level.HotSpot(sensorIndex);
  if (spot.OnMouseLeave) spot.OnMouseLeave(&spot);
  if (!spot.IsChecked()) spot.SetCheckState(gs::csUnchecked);
}
