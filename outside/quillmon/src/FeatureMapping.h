#pragma once
// Turns a libsensors feature into a probe reading: temperatures to tenths of a degree,
// voltages to millivolts, fans to rpm. A raised alarm or fault flag is a warning, and so is a
// value below the chip's minimum or above its maximum or critical limit.

#include "RawFeature.h"
#include "SensorReading.h"

#include <optional>

namespace quillmon {

// Nothing for features that are not temperatures, voltages or fans, for features without an
// input, and for negative voltages, which the unsigned millivolt field cannot hold. An input that
// does not read (or reads no number) gives a failed reading, so the sensor keeps its place.
std::optional<SensorReading> MapFeature(const RawFeature& feature);

}  // namespace quillmon
