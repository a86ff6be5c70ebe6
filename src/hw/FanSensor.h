// Fan speeds, in revolutions per minute; fans can also be renamed.
#pragma once

#include <string>

#include "hw/SensorHandle.h"

namespace dali {

using FanSensorImp = SensorImp<int>;

class FanSensorImpNew final : public RecordSensorImp<int> {
 public:
  explicit FanSensorImpNew(ProbeTables& tables);

  int Value(unsigned index) override { return records_.Probe(index).value; }
  // A fan whose alert is switched off never warns.
  int Warning(unsigned index) override {
    const ProbeDataA& probe = records_.Probe(index);
    return probe.alertEnabled != 0 ? probe.warning : 0;
  }

  // Renames the fan (a name over 31 bytes is cut) and writes every table back, so Name shows
  // the new name at once.
  void SetName(unsigned index, const std::string& name) { records_.SetName(index, name); }
  // The name the firmware gives this fan: the group-6 item whose id is the fan's Id. Empty when
  // the group cannot be read or has no such item.
  std::string BiosName(unsigned index);
};

class FanSensor : public SensorHandle<FanSensorImpNew> {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static FanSensor& Instance();
  using SensorHandle::SensorHandle;

  void SetName(unsigned index, const std::string& name) { Implementation().SetName(index, name); }
  std::string BiosName(unsigned index) { return Implementation().BiosName(index); }
};

}  // namespace dali
