#pragma once
// `kelvanectl setup [CONTROL...] [--json]`: runs the daemon's fan setup (StartSetup), shows a
// progress line per output while it runs, and ends with what it found: a table, or JSON for
// scripts. Ctrl-C or SIGTERM cancels the setup (the daemon also ends it when this client leaves
// the bus); either way every output goes back to where it was.

#include "core/support/Expected.h"

#include <systemd/sd-bus.h>

#include <string>
#include <vector>

namespace kelvanectl {

// One control as the daemon's ListFanSetup gives it.
struct FanSetupRow {
  std::string identity;
  std::string state;  // unknown, connected, not-connected
  std::vector<std::string> fans;
  unsigned stopPercent = 0;
  unsigned startPercent = 0;
  double maxRpm = 0;  // NaN: not calibrated
  std::string header, role, roleSource;
};

core::Expected<std::vector<FanSetupRow>> ListFanSetup(sd_bus* bus);

// The JSON fields a control's setup adds to `kelvanectl controls --json`, each after a comma.
std::string FanSetupJsonFields(const FanSetupRow& row);
// The same in a few words for the table: "fan3", "not connected", or nothing before a setup.
std::string FanSetupSummary(const FanSetupRow& row);

// Sets up `controls` (identities; empty: every control); the exit status.
int RunSetup(const std::vector<std::string>& controls, bool json);

}  // namespace kelvanectl
