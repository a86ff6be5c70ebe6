// Temperatures, in tenths of a degree Celsius.
#pragma once

#include "hw/SensorHandle.h"

namespace dali {

using TempSensorImp = SensorImp<int>;

class TempSensorImpNew final : public RecordSensorImp<int> {
 public:
  explicit TempSensorImpNew(ProbeTables& tables);

  int Value(unsigned index) override { return records_.Probe(index).value; }
  // A temperature reports the library's warning whatever its alert switch says.
  int Warning(unsigned index) override { return records_.Probe(index).warning; }
};

class TempSensor : public SensorHandle<TempSensorImp> {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static TempSensor& Instance();
  using SensorHandle::SensorHandle;
};

}  // namespace dali
