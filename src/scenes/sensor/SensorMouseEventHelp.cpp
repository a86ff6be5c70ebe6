/*
 * Passes hover on a temperature read-out row to the matching hot-spot. It calls the spot's own
 * enter or leave handler and sets the spot's check state. Highlight and unhighlight mirror each
 * other, and both do nothing while the level is hidden.
 */
#include "scenes/sensor/SensorMouseEventHelp.h"

#include "gui/widgets/WdgCheckBox.h"
#include "scenes/sensor/SensorLevel.h"

void SensorMouseEventHelp::HighlightSensor(int sensorIndex) {
  // A board may have no hot-spot for a sensor.
  const int spotIndex = level.SpotOfSensor(sensorIndex);
  if (!level.IsShown() || spotIndex < 0) return;
  gs::WdgCheckBox& spot = level.HotSpot(spotIndex);
  if (spot.OnMouseEnter) spot.OnMouseEnter(&spot);
  // Grayed gives the hovered look; a checked spot keeps its alarm look.
  if (!spot.IsChecked()) spot.SetCheckState(gs::csGrayed);
}

void SensorMouseEventHelp::UnhighlightSensor(int sensorIndex) {
  const int spotIndex = level.SpotOfSensor(sensorIndex);
  if (!level.IsShown() || spotIndex < 0) return;
  gs::WdgCheckBox& spot = level.HotSpot(spotIndex);
  if (spot.OnMouseLeave) spot.OnMouseLeave(&spot);
  // The same check as above keeps a spot in alarm from losing its checked look.
  if (!spot.IsChecked()) spot.SetCheckState(gs::csUnchecked);
}
