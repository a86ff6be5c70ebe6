// Voltages, in millivolts.
#pragma once

#include <memory>
#include <string>

#include "hw/ProbeTables.h"
#include "hw/SensorRecords.h"

namespace dali {

class VoltSensorImp {
 public:
  virtual int Count() = 0;
  virtual double Value(unsigned index) = 0;
  virtual int Warning(unsigned index) { return -1; }
  virtual int AlertEnabled(unsigned index) { return -1; }
  virtual int SetAlertEnabled(unsigned index, bool on) { return -1; }
  virtual std::string Name(unsigned index) = 0;
  virtual int Id(unsigned index) = 0;
  virtual bool Refresh() = 0;
  virtual ~VoltSensorImp() = default;
};

class VoltSensorImpNew final : public VoltSensorImp {
 public:
  explicit VoltSensorImpNew(ProbeTables& tables);

  int Count() override { return records_.Count(); }
  // The library's millivolts are unsigned.
  double Value(unsigned index) override {
    return static_cast<double>(static_cast<std::uint32_t>(records_.Probe(index).value));
  }
  int Warning(unsigned index) override { return records_.Probe(index).warning; }
  int AlertEnabled(unsigned index) override { return records_.Probe(index).alertEnabled; }
  int SetAlertEnabled(unsigned index, bool on) override {
    return records_.SetAlertEnabled(index, on);
  }
  std::string Name(unsigned index) override { return records_.Name(index); }
  int Id(unsigned index) override { return records_.Probe(index).id; }
  bool Refresh() override { return records_.Refresh(); }

 private:
  SensorRecords records_;
};

// The process-wide handle; every call goes to the implementation.
class VoltSensor {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static VoltSensor& Instance();
  explicit VoltSensor(std::unique_ptr<VoltSensorImp> imp) : imp_(std::move(imp)) {}

  int Count() { return imp_->Count(); }
  double Value(unsigned index) { return imp_->Value(index); }
  int Warning(unsigned index) { return imp_->Warning(index); }
  int AlertEnabled(unsigned index) { return imp_->AlertEnabled(index); }
  int SetAlertEnabled(unsigned index, bool on) { return imp_->SetAlertEnabled(index, on); }
  std::string Name(unsigned index) { return imp_->Name(index); }
  int Id(unsigned index) { return imp_->Id(index); }
  bool Refresh() { return imp_->Refresh(); }

 private:
  std::unique_ptr<VoltSensorImp> imp_;
};

}  // namespace dali
