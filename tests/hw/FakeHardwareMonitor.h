// An in-process hardware monitor: tables the test sets up, a log of every call, and SetData
// that keeps what it is given, as the real library does.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "hw/HardwareMonitorLibrary.h"
#include "hw/ProbeData.h"

namespace fake_monitor {

struct Call {
  enum Operation { Count, Read, Write } operation;
  int kind;
  friend bool operator==(const Call&, const Call&) = default;
};

struct World {
  std::map<int, std::vector<dali::ProbeDataA>> tables;  // by kind
  std::map<int, int> reportedCounts;                    // overrides the table size when set
  std::vector<Call> calls;
};

World& TheWorld();
// An empty world with the given tables.
World& Reset(std::map<int, std::vector<dali::ProbeDataA>> tables);
dali::HardwareMonitorFunctions Functions();

dali::ProbeDataA Probe(int id, int value, int warning, int alertEnabled, const std::string& name,
                       int setting1 = 0, int setting2 = 0);

}  // namespace fake_monitor
