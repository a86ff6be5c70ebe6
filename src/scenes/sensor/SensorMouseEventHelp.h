// Lets the rows of the temperature read-out light up the matching hot-spot of the temperature
// level while the pointer is over a row, as if the pointer were over the hot-spot itself.
#pragma once

class SensorLevel;

class SensorMouseEventHelp {
 public:
  explicit SensorMouseEventHelp(SensorLevel& level) : level(level) {}

  // While the temperature level is shown: shows the hint of hot-spot `sensorIndex` and gives the
  // spot its hovered look unless it is checked (in alarm). Nothing for an index without a spot.
  void HighlightSensor(int sensorIndex);
  // While the temperature level is shown: hides the hint and gives an unchecked spot its normal
  // look back; a spot in alarm keeps its checked look.
  void UnhighlightSensor(int sensorIndex);

 private:
  SensorLevel& level;
};
