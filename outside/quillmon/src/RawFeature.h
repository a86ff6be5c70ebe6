#pragma once
// A libsensors feature copied into plain data, so turning it into a reading needs no chip.

#include <string>
#include <vector>

namespace quillmon {

enum class RawFeatureType { Voltage, Fan, Temperature, Other };

enum class SubfeatureRole { Input, Minimum, Maximum, Critical, Alarm, Fault, Other };

struct RawSubfeature {
  SubfeatureRole role = SubfeatureRole::Other;
  double value = 0;
  bool readable = true;  // false when reading it from the chip failed
};

struct RawFeature {
  std::string chip;     // printable chip name, e.g. "nct6798-isa-0290"
  std::string feature;  // e.g. "temp1"
  std::string label;    // the user's label from the sensors configuration, else the chip's
  RawFeatureType type = RawFeatureType::Other;
  std::vector<RawSubfeature> subfeatures;
};

}  // namespace quillmon
