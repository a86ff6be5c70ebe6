#pragma once
// The rule table that tells which temperature sensor stands for which role: the chip's name (the
// driver's, e.g. k10temp, nct6798, nvme) and the sensor's label decide. Where a caller knows
// only the label, a rule matches on its label alone (the labels in the table are the drivers'
// own and distinctive); rules that take any label of a chip (jc42) then never match.
//
// A role can match several sensors (Tctl and Tdie, CPUTIN and Package id 0 never together on one
// machine, but CPUTIN beside Tctl often): each match has a rank and the lowest rank wins, ties
// going to the sensor seen first.

#include "SensorRole.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sensorroles {

struct RoleMatch {
  SensorRole role = SensorRole::Cpu;
  int rank = 0;  // lower is the better sensor for the role
  bool operator==(const RoleMatch&) const = default;
};

// A temperature sensor as the caller knows it.
struct NamedSensor {
  std::string chip;   // the chip's name, bus part optional ("k10temp-pci-00c3"); empty: unknown
  std::string label;  // the sensor's label ("Tctl", "Composite")
};

// The role of one temperature sensor, or none (an ACPI zone, an unknown label).
std::optional<RoleMatch> MatchRole(std::string_view chip, std::string_view label);

// The sensor that best stands for `role` among `sensors`, by its position; none when no sensor
// matches.
std::optional<std::size_t> BestSensorFor(SensorRole role, const std::vector<NamedSensor>& sensors);

// The chip part of an identity "chip/feature" ("k10temp-pci-00c3/temp1" -> "k10temp-pci-00c3").
std::string ChipOfIdentity(std::string_view identity);

}  // namespace sensorroles
