/*
 * Builds the voltage implementation over the global tables and the handle that Instance creates
 * once.
 */
#include "hw/VoltSensor.h"

namespace dali {

VoltSensorImpNew::VoltSensorImpNew(ProbeTables& tables)
    : RecordSensorImp(tables, ProbeKind::Voltage) {}

VoltSensor& VoltSensor::Instance() {
  static VoltSensor* instance =
      new VoltSensor(std::make_unique<VoltSensorImpNew>(ProbeTables::Global()));
  return *instance;
}

}  // namespace dali
