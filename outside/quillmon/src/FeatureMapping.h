#pragma once
// Turns a libsensors feature into a probe reading: temperatures to tenths of a degree,
// voltages to millivolts, fans to rpm; any alarm or fault flag raised means a warning.

#include "RawFeature.h"
#include "SensorReading.h"

#include <optional>

namespace quillmon {

// Nothing for features that are not temperatures, voltages or fans, for features without a
// usable input value, and for negative voltages, which the unsigned millivolt field cannot hold.
std::optional<SensorReading> MapFeature(const RawFeature& feature);

}  // namespace quillmon
