// What the three kinds of sensor (temperatures, fans, voltages) share: the operations a handle
// forwards to its implementation, the implementation over the hardware monitor's records, and
// the process-wide handle itself. Each kind adds only how it reads a value and a warning.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "hw/ProbeTables.h"
#include "hw/SensorRecords.h"

namespace dali {

// The operations of one kind of sensor; `ValueType` is how the kind reports a reading.
template <class ValueType>
class SensorImp {
 public:
  virtual int Count() = 0;
  virtual ValueType Value(unsigned index) = 0;
  virtual int Warning(unsigned /*index*/) { return -1; }
  virtual std::string Name(unsigned index) = 0;
  virtual int Id(unsigned index) = 0;
  virtual int AlertEnabled(unsigned /*index*/) { return -1; }
  virtual int SetAlertEnabled(unsigned /*index*/, bool /*on*/) { return -1; }
  virtual bool Refresh() = 0;
  virtual ~SensorImp() = default;
  // Why the reading is what it is (a stalled fan, a lost source, no reading at all).
  virtual ReadingStatus Status(unsigned /*index*/) { return ReadingStatus::Ok; }
};

// A kind's implementation over the hardware monitor's records: everything but the value and the
// warning, which each kind reads its own way.
template <class ValueType>
class RecordSensorImp : public SensorImp<ValueType> {
 public:
  int Count() override { return records_.Count(); }
  std::string Name(unsigned index) override { return records_.Name(index); }
  int Id(unsigned index) override { return records_.Probe(index).id; }
  int AlertEnabled(unsigned index) override { return records_.Probe(index).alertEnabled; }
  int SetAlertEnabled(unsigned index, bool on) override {
    return records_.SetAlertEnabled(index, on);
  }
  bool Refresh() override { return records_.Refresh(); }
  ReadingStatus Status(unsigned index) override { return records_.Status(index); }

 protected:
  RecordSensorImp(ProbeTables& tables, ProbeKind kind) : records_(tables, kind) {}

  SensorRecords records_;
};

// The process-wide handle of one kind; every call goes to the implementation.
template <class Imp>
class SensorHandle {
 public:
  explicit SensorHandle(std::unique_ptr<Imp> imp) : imp_(std::move(imp)) {}

  int Count() { return imp_->Count(); }
  auto Value(unsigned index) { return imp_->Value(index); }
  int Warning(unsigned index) { return imp_->Warning(index); }
  std::string Name(unsigned index) { return imp_->Name(index); }
  int Id(unsigned index) { return imp_->Id(index); }
  int AlertEnabled(unsigned index) { return imp_->AlertEnabled(index); }
  int SetAlertEnabled(unsigned index, bool on) { return imp_->SetAlertEnabled(index, on); }
  bool Refresh() { return imp_->Refresh(); }
  ReadingStatus Status(unsigned index) { return imp_->Status(index); }

 protected:
  Imp& Implementation() { return *imp_; }

 private:
  std::unique_ptr<Imp> imp_;
};

}  // namespace dali
