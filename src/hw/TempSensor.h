// Temperatures, in tenths of a degree Celsius.
#pragma once

#include <memory>
#include <string>

#include "hw/ProbeTables.h"
#include "hw/SensorRecords.h"

namespace dali {

class TempSensorImp {
 public:
  virtual int Count() = 0;
  virtual int Value(unsigned index) = 0;
  virtual int Warning(unsigned index) { return -1; }
  virtual std::string Name(unsigned index) = 0;
  virtual int Id(unsigned index) = 0;
  virtual int AlertEnabled(unsigned index) { return -1; }
  virtual int SetAlertEnabled(unsigned index, bool on) { return -1; }
  virtual bool Refresh() = 0;
  virtual ~TempSensorImp() = default;
};

class TempSensorImpNew final : public TempSensorImp {
 public:
  explicit TempSensorImpNew(ProbeTables& tables);

  int Count() override { return records_.Count(); }
  int Value(unsigned index) override { return records_.Probe(index).value; }
  // A temperature reports the library's warning whatever its alert switch says.
  int Warning(unsigned index) override { return records_.Probe(index).warning; }
  std::string Name(unsigned index) override { return records_.Name(index); }
  int Id(unsigned index) override { return records_.Probe(index).id; }
  int AlertEnabled(unsigned index) override { return records_.Probe(index).alertEnabled; }
  int SetAlertEnabled(unsigned index, bool on) override {
    return records_.SetAlertEnabled(index, on);
  }
  bool Refresh() override { return records_.Refresh(); }

 private:
  SensorRecords records_;
};

// The process-wide handle; every call goes to the implementation.
class TempSensor {
 public:
  // Created on first use (which loads the hardware monitor) and never destroyed.
  static TempSensor& Instance();
  explicit TempSensor(std::unique_ptr<TempSensorImp> imp) : imp_(std::move(imp)) {}

  int Count() { return imp_->Count(); }
  int Value(unsigned index) { return imp_->Value(index); }
  int Warning(unsigned index) { return imp_->Warning(index); }
  std::string Name(unsigned index) { return imp_->Name(index); }
  int Id(unsigned index) { return imp_->Id(index); }
  int AlertEnabled(unsigned index) { return imp_->AlertEnabled(index); }
  int SetAlertEnabled(unsigned index, bool on) { return imp_->SetAlertEnabled(index, on); }
  bool Refresh() { return imp_->Refresh(); }

 private:
  std::unique_ptr<TempSensorImp> imp_;
};

}  // namespace dali
