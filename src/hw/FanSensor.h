// Fan speeds, in revolutions per minute; fans can also be renamed.
#pragma once

#include <memory>
#include <string>

#include "hw/ProbeTables.h"
#include "hw/SensorRecords.h"

namespace dali {

class FanSensorImp {
 public:
  virtual int Count() = 0;
  virtual int Value(unsigned index) = 0;
  virtual int Warning(unsigned index) { return -1; }
  virtual int AlertEnabled(unsigned index) { return -1; }
  virtual int SetAlertEnabled(unsigned index, bool on) { return -1; }
  virtual std::string Name(unsigned index) = 0;
  virtual int Id(unsigned index) = 0;
  virtual bool Refresh() = 0;
  virtual ~FanSensorImp() = default;
};

class FanSensorImpNew final : public FanSensorImp {
 public:
  explicit FanSensorImpNew(ProbeTables& tables);

  int Count() override { return records_.Count(); }
  int Value(unsigned index) override { return records_.Probe(index).value; }
  // A fan whose alert is switched off never warns.
  int Warning(unsigned index) override {
    const ProbeDataA& probe = records_.Probe(index);
    return probe.alertEnabled != 0 ? probe.warning : 0;
  }
  int AlertEnabled(unsigned index) override { return records_.Probe(index).alertEnabled; }
  int SetAlertEnabled(unsigned index, bool on) override {
    return records_.SetAlertEnabled(index, on);
  }
  std::string Name(unsigned index) override { return records_.Name(index); }
  int Id(unsigned index) override { return records_.Probe(index).id; }
  bool Refresh() override { return records_.Refresh(); }

  // Renames the fan (a name over 31 bytes is cut) and writes every table back, so Name shows
  // the new name at once.
  void SetName(unsigned index, const std::string& name) { records_.SetName(index, name); }
  // The name the firmware gives this fan: the group-6 item whose id is the fan's Id. Empty when
  // the group cannot be read or has no such item.
  std::string BiosName(unsigned index);

 private:
  SensorRecords records_;
};

// The process-wide handle; every call goes to the implementation.
class FanSensor {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static FanSensor& Instance();
  explicit FanSensor(std::unique_ptr<FanSensorImpNew> imp) : imp_(std::move(imp)) {}

  int Count() { return imp_->Count(); }
  int Value(unsigned index) { return imp_->Value(index); }
  int Warning(unsigned index) { return imp_->Warning(index); }
  int AlertEnabled(unsigned index) { return imp_->AlertEnabled(index); }
  int SetAlertEnabled(unsigned index, bool on) { return imp_->SetAlertEnabled(index, on); }
  std::string Name(unsigned index) { return imp_->Name(index); }
  int Id(unsigned index) { return imp_->Id(index); }
  bool Refresh() { return imp_->Refresh(); }
  void SetName(unsigned index, const std::string& name) { imp_->SetName(index, name); }
  std::string BiosName(unsigned index) { return imp_->BiosName(index); }

 private:
  std::unique_ptr<FanSensorImpNew> imp_;
};

}  // namespace dali
