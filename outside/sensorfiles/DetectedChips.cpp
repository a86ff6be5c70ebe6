/*
 * Walks libsensors' detected chips, each chip's features and each feature's subfeatures, in
 * libsensors' order. Names and labels are copied into strings, and libsensors' pointers are kept
 * as they are.
 */
#include "DetectedChips.h"

#include <cstdlib>

namespace sensorfiles {
namespace {

std::string PrintableName(const sensors_chip_name* chip) {
  char text[256];
  // A failed print gives an empty name, not a failure.
  if (sensors_snprintf_chip_name(text, sizeof text, chip) < 0) return {};
  return text;
}

DetectedFeature Detect(const sensors_chip_name* chip, const sensors_feature* feature) {
  DetectedFeature detected{feature, feature->name ? feature->name : "", std::nullopt, {}};
  if (char* label = sensors_get_label(chip, feature)) {
    detected.label = label;
    // sensors_get_label hands back an allocated copy, so it is freed once copied into the string.
    std::free(label);
  }
  int next = 0;
  while (const sensors_subfeature* sub = sensors_get_all_subfeatures(chip, feature, &next))
    detected.subfeatures.push_back(sub);
  return detected;
}

}  // namespace

const sensors_subfeature* DetectedFeature::Subfeature(sensors_subfeature_type type) const {
  if (type == SENSORS_SUBFEATURE_UNKNOWN) return nullptr;
  for (const sensors_subfeature* sub : subfeatures)
    if (sub->type == type) return sub;
  return nullptr;
}

std::vector<DetectedChip> ScanDetectedChips() {
  std::vector<DetectedChip> chips;
  int chipIndex = 0;
  // A null match pattern matches every chip, and chipIndex carries the walk's position between
  // calls.
  while (const sensors_chip_name* chip = sensors_get_detected_chips(nullptr, &chipIndex)) {
    DetectedChip detected{chip, PrintableName(chip), {}};
    int featureIndex = 0;
    while (const sensors_feature* feature = sensors_get_features(chip, &featureIndex))
      detected.features.push_back(Detect(chip, feature));
    chips.push_back(std::move(detected));
  }
  return chips;
}

}  // namespace sensorfiles
