#pragma once
// The chips libsensors found, each with its features and their subfeatures, walked once for the
// fan control daemon and the hardware monitor library alike. Each reader picks the kinds it
// shows and the subfeatures it reads from this list. The pointers are libsensors' own: they
// hold until sensors_cleanup.

#include <sensors/sensors.h>

#include <optional>
#include <string>
#include <vector>

namespace sensorfiles {

struct DetectedFeature {
  const sensors_feature* feature;
  std::string name;                  // "temp1", "fan2"
  std::optional<std::string> label;  // the configuration's or the driver's; none if unread
  // Every subfeature of the feature, in libsensors' order.
  std::vector<const sensors_subfeature*> subfeatures;

  // The first subfeature of `type`, as sensors_get_subfeature finds it; none for UNKNOWN.
  const sensors_subfeature* Subfeature(sensors_subfeature_type type) const;
};

struct DetectedChip {
  const sensors_chip_name* chip;
  std::string name;  // "nct6798-isa-0290"; empty when libsensors cannot print it
  std::vector<DetectedFeature> features;
};

// Every detected chip, with the configuration's ignores and labels applied, in libsensors' order.
std::vector<DetectedChip> ScanDetectedChips();

}  // namespace sensorfiles
