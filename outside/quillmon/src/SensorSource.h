#pragma once
// Where readings come from: the real chips or the simulated board.

#include "SensorReading.h"

#include <vector>

namespace quillmon {

class SensorSource {
 public:
  virtual ~SensorSource() = default;
  // The current readings of one kind, in a stable order.
  virtual std::vector<SensorReading> Read(SensorKind kind) = 0;
  // Whether the readings are made up by a simulated board rather than read from chips.
  virtual bool Simulated() { return false; }
};

}  // namespace quillmon
