/*
 * Builds the temperature implementation over the global tables and the handle that Instance
 * creates once.
 */
#include "hw/TempSensor.h"

namespace dali {

TempSensorImpNew::TempSensorImpNew(ProbeTables& tables)
    : RecordSensorImp(tables, ProbeKind::Temperature) {}

TempSensor& TempSensor::Instance() {
  static TempSensor* instance =
      new TempSensor(std::make_unique<TempSensorImpNew>(ProbeTables::Global()));
  return *instance;
}

}  // namespace dali
