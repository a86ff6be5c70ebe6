#pragma once
// The fan setup's thermal stop: while it lowers fans, any temperature of the CPU (by the role
// rules) or of a GPU chip above its high limit (its `max`, or 85 degrees where it gives none)
// ends the setup at once.

#include "Backend.h"

#include <optional>
#include <string>
#include <vector>

namespace kelvaned {

// Where a chip gives no believable high limit.
constexpr double kSetupDefaultLimit = 85.0;

// The first CPU or GPU temperature over its limit, said in words; nothing when all are below.
std::optional<std::string> TemperatureOverLimit(const std::vector<SensorReading>& sensors);

}  // namespace kelvaned
