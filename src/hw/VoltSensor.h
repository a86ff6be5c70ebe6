// Voltages, in millivolts.
#pragma once

#include <cstdint>

#include "hw/SensorHandle.h"

namespace dali {

using VoltSensorImp = SensorImp<double>;

class VoltSensorImpNew final : public RecordSensorImp<double> {
 public:
  explicit VoltSensorImpNew(ProbeTables& tables);

  // The library's millivolts are unsigned.
  double Value(unsigned index) override {
    return static_cast<double>(static_cast<std::uint32_t>(records_.Probe(index).value));
  }
  int Warning(unsigned index) override { return records_.Probe(index).warning; }
};

class VoltSensor : public SensorHandle<VoltSensorImp> {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static VoltSensor& Instance();
  using SensorHandle::SensorHandle;
};

}  // namespace dali
