#include "SensorReading.h"

namespace quillmon {

bool OutsideLimits(std::int32_t value, const ChipLimits& limits) {
  if (limits.minimum && value < *limits.minimum) return true;
  if (limits.maximum && value > *limits.maximum) return true;
  return limits.critical && value > *limits.critical;
}

const char* KindName(SensorKind kind) {
  switch (kind) {
    case SensorKind::Voltage:
      return "voltage";
    case SensorKind::Temperature:
      return "temperature";
    case SensorKind::Fan:
      return "fan";
  }
  return "";
}

std::string FitName(std::string text) {
  constexpr std::size_t kMaxNameBytes = 31;
  if (text.size() <= kMaxNameBytes) return text;
  std::size_t cut = kMaxNameBytes;
  // Step back over continuation bytes so the cut lands on the start of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.resize(cut);
  return text;
}

}  // namespace quillmon
