/*
 * Maps shown temperatures to role spots by handing the role rules each sensor's chip and label, in
 * read-out order.
 */
#include "scenes/sensor/HotSpotRoles.h"

#include "outside/sensorroles/RoleRules.h"

std::string LabelOfName(const std::string& name) {
  static constexpr std::string_view kChipSeparator = " \xC2\xB7 ";
  // With no separator, find gives npos and substr keeps the whole name.
  return name.substr(0, name.find(kChipSeparator));
}

std::vector<RoleSpot> RoleSpotsFor(const std::vector<ShownTemperature>& temperatures) {
  std::vector<sensorroles::NamedSensor> sensors;
  sensors.reserve(temperatures.size());
  for (const ShownTemperature& shown : temperatures)
    sensors.push_back({sensorroles::ChipOfIdentity(shown.identity), LabelOfName(shown.name)});
  std::vector<RoleSpot> spots;
  for (const sensorroles::SensorRole role : sensorroles::kTemperatureRoles) {
    if (auto best = sensorroles::BestSensorFor(role, sensors))
      spots.push_back({role, static_cast<int>(*best), sensorroles::GenericBoardSpot(role)});
  }
  return spots;
}
