/*
 * Maps each sensor kind to the lowercase name clients see; Other, and any value outside the listed
 * kinds, falls through to "other".
 */
#include "Backend.h"

namespace kelvaned {

const char* KindName(SensorKind kind) {
  switch (kind) {
    case SensorKind::Temperature:
      return "temperature";
    case SensorKind::Fan:
      return "fan";
    case SensorKind::Voltage:
      return "voltage";
    case SensorKind::Power:
      return "power";
    case SensorKind::Current:
      return "current";
    case SensorKind::Other:
      break;
  }
  return "other";
}

}  // namespace kelvaned
