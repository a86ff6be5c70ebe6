/*
 * Decides whether the fan setup must stop for heat. It scans the readings and keeps temperatures
 * from a chip whose name starts with a GPU prefix, or that the role rules mark as CPU. It reports
 * the first such reading above its limit as a sentence.
 */
#include "SetupSafety.h"

#include "outside/sensorroles/RoleRules.h"

#include <cstdio>
#include <string_view>

namespace kelvaned {
namespace {

// Below this a high limit is a register nobody set (often 0), not a limit.
constexpr double kLowestBelievableLimit = 40.0;

// One decimal, so 85 becomes "85.0 °C".
std::string Degrees(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f \u00b0C", value);
  return text;
}

// Prefix match: any chip name beginning with "amdgpu", "nouveau" or "radeon" counts, and a name
// shorter than the prefix never does.
bool OfGpu(std::string_view chip) {
  for (std::string_view gpu : {"amdgpu", "nouveau", "radeon"})
    if (chip.substr(0, gpu.size()) == gpu) return true;
  return false;
}

bool Watched(const SensorReading& sensor) {
  if (sensor.kind != SensorKind::Temperature) return false;
  const std::string chip = sensorroles::ChipOfIdentity(sensor.identity);
  if (OfGpu(chip)) return true;
  const auto role = sensorroles::MatchRole(chip, sensor.label);
  return role && role->role == sensorroles::SensorRole::Cpu;
}

}  // namespace

std::optional<std::string> TemperatureOverLimit(const std::vector<SensorReading>& sensors) {
  for (const SensorReading& sensor : sensors) {
    // A reading with no value cannot be judged and is passed over.
    if (!Watched(sensor) || !sensor.value) continue;
    // A high limit of 0 or 30 falls back to 85. A value equal to its limit still passes, because
    // only a value above it stops the setup.
    const bool believable = sensor.high && *sensor.high >= kLowestBelievableLimit;
    const double limit = believable ? *sensor.high : kSetupDefaultLimit;
    if (*sensor.value <= limit) continue;
    return sensor.identity + " (" + sensor.label + ") at " + Degrees(*sensor.value) + " is over " +
           (believable ? "its high limit " : "the setup's limit ") + Degrees(limit);
  }
  return std::nullopt;
}

}  // namespace kelvaned
