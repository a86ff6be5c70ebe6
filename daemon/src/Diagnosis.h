#pragma once
// Why a fan cannot be controlled, one finding each, in words a user can act on: no chip driver
// loaded, a chip that reads fans but offers no pwm output, a chip seen on an earlier start and
// missing now, an output whose driver refuses manual mode or whose writes fail, an output
// someone keeps taking back, an output kelvaned.conf leaves alone, control released. Made from
// what the daemon saw while driving (Findings) and a fresh read of every output (no writes).
// `kelvanectl doctor` and the window show these same texts (Manager.Diagnose on the bus).

#include "Backend.h"
#include "DaemonOptions.h"
#include "Findings.h"

#include <string>
#include <vector>

namespace kelvaned {

struct Finding {
  std::string subject;  // an output or chip identity, or "system"
  std::string problem;  // what is wrong
  std::string remedy;   // what to do about it
  friend bool operator==(const Finding&, const Finding&) = default;
};

// Someone changing an output back this often is no accident: the firmware (or another fan
// program) keeps driving it.
constexpr unsigned kTakenBackTimes = 3;

// The system's findings first, then each chip's and each output's in the backend's order.
std::vector<Finding> Diagnose(Backend& backend, const DaemonOptions& options, const Findings& seen,
                              bool controlling);

}  // namespace kelvaned
