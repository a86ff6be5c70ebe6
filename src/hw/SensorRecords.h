// The records of one kind as a sensor implementation sees them: sensor i's probe record and its
// application record, with the index checked on every access.
#pragma once

#include <string>
#include <vector>

#include "hw/ProbeData.h"
#include "hw/ProbeTables.h"

namespace dali {

class SensorRecords {
 public:
  // Loads the tables (see ProbeTables::LoadProbes) and takes the records of `kind`.
  SensorRecords(ProbeTables& tables, ProbeKind kind);

  int Count() const { return count_; }
  const ProbeDataA& Probe(unsigned index) const;
  AppSensorData& App(unsigned index);

  std::string Name(unsigned index) const;
  // The library's status of the reading; an unknown number reads as no reading.
  ReadingStatus Status(unsigned index) const;
  // Stores the switch in the application record and writes every table back: 0 when the
  // library kept it; -1 when it did not, and the record then holds the switch as before, so
  // the screen shows what is stored.
  int SetAlertEnabled(unsigned index, bool on);
  // Stores the name (cut to 31 bytes, never inside a UTF-8 sequence) and writes back; false
  // when the library did not keep it, and the record then holds the name as before.
  bool SetName(unsigned index, const std::string& name);
  bool Refresh();

 private:
  void CheckIndex(unsigned index) const;

  ProbeTables& tables_;
  int count_ = 0;
  std::vector<ProbeDataA*> probes_;
  std::vector<AppSensorData*> apps_;
};

}  // namespace dali
