#pragma once
// The sensors of a simulated board: names and resting values, chosen by the board's product name
// so each demo board shows the temperature sensors its picture marks.

#include "SensorReading.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmon {

struct SimulatedSensor {
  std::string name;
  std::int32_t rest;       // resting value in the record's unit
  std::int32_t amplitude;  // how far the slow drift moves away from rest
  std::int32_t jitter;     // read-to-read noise on top of the drift
};

struct SimulatedBoard {
  std::vector<SimulatedSensor> voltages;      // eight
  std::vector<SimulatedSensor> temperatures;  // twelve
  std::vector<SimulatedSensor> fans;          // five
  std::uint64_t seed = 0;                     // derived from the product name

  const std::vector<SimulatedSensor>& SensorsOf(SensorKind kind) const;
};

// Any product name gives a board; unknown names get a generic set of sensor names.
SimulatedBoard SimulatedBoardFor(std::string_view productName);

}  // namespace quillmon
